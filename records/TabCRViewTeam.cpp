/*
 * Lists a change request's team members by name on a tab page and opens the team dialog from
 * "Chan&ge Team". Load turns employee ids into names through the database, using a placeholder for
 * an id that has no name, and Names reads the list back in its shown order. ChangeTeam needs an
 * earlier Load with a request id. After the dialog it reloads the team from the database, or falls
 * back to the dialog's own names when that read fails.
 */
#include "records/TabCRViewTeam.h"

#include "data/DBClass.h"
#include "records/ChgRstTeamDlg.h"
#include "ui/ResourceIds.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

CTabCRViewTeam::CTabCRViewTeam(CDBClass& db, QWidget* parent)
    : CTabPage(384, parent)
    , m_db(db)
{
    // Enter and Escape reach the dialog that holds the tabs, as its own keys do.
    SetCommandRoute(true);
    auto* grid = new QGridLayout(this);
    m_team = new QListWidget(this);
    SetControlId(m_team, kIdTeam);
    // With sorting on, Names returns the names alphabetically, not in the order of the ids given
    // to Load.
    m_team->setSortingEnabled(true);
    auto* label = new QLabel(QStringLiteral("&Team :"), this);
    label->setBuddy(m_team);
    QPushButton* change = AddCommandButton(QStringLiteral("Chan&ge Team"), kIdChangeTeam);
    change->setAutoDefault(false);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_team, 1, 0);
    grid->addWidget(change, 1, 1, Qt::AlignTop);
    grid->setRowStretch(1, 1);
}

void CTabCRViewTeam::Load(int chgReqId, const QList<int>& team)
{
    m_chgReqId = chgReqId;
    // Reset on every load; only ChangeTeam sets it again, from the dialog's answer.
    m_gone = false;
    QStringList names;
    for (int empId : team) {
        const QString name = m_db.GetEmpFullNameById(empId);
        // For example, employee id 42 with no stored name shows as "Employee 42".
        names << (name.isEmpty() ? QStringLiteral("Employee %1").arg(empId) : name);
    }
    Show(names);
}

void CTabCRViewTeam::Show(const QStringList& names)
{
    m_team->clear();
    m_team->addItems(names);
}

QStringList CTabCRViewTeam::Names() const
{
    QStringList names;
    for (int row = 0; row < m_team->count(); ++row)
        names << m_team->item(row)->text();
    return names;
}

bool CTabCRViewTeam::OnPageCommand(int id)
{
    if (id == kIdChangeTeam) {
        ChangeTeam();
        return true;
    }
    return CTabPage::OnPageCommand(id);
}

bool CTabCRViewTeam::ChangeTeam()
{
    // A negative id means no request was loaded, so no dialog opens and false is returned.
    if (m_chgReqId < 0)
        return false;
    CChgRstTeamDlg dialog(m_chgReqId, m_db, this);
    const bool changed = dialog.DoModal() == IDOK;
    // Taken whether or not the user confirmed, since the dialog can find the request deleted
    // either way.
    m_gone = dialog.RequestGone();
    // The team as stored now: the user's choices and what others did meanwhile.
    QList<int> team;
    if (changed && m_db.FillChgReqTeamIds(m_chgReqId, team))
        Load(m_chgReqId, team);
    else if (changed)
        Show(dialog.TeamNames());
    return changed;
}
