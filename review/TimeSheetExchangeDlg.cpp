/*
 * The shared base of the time sheet export and import dialogs. It builds the file and database
 * rows and the report label, and lets the user switch the whole program to another database. From
 * OnInitDialog until cancel or destruction it holds a use of the database connection;
 * m_holdsConnection records whether that use is held, so it is released at most once. s_running is
 * set while such a dialog exists.
 */
#include "review/TimeSheetExchangeDlg.h"

#include "app/DatabaseSwitch.h"
#include "app/Profile.h"
#include "data/ConnectionString.h"
#include "data/DBClass.h"
#include "data/DBConnection.h"
#include "ui/PlainLabel.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Set by the constructor and cleared by the destructor.
bool CTimeSheetExchangeDlg::s_running = false;

namespace {
// The report's room before it has more to say.
constexpr int kStatusLines = 4;
} // namespace

// Only builds the controls; their values are filled in by OnInitDialog.
CTimeSheetExchangeDlg::CTimeSheetExchangeDlg(int templateId, CDBClass& db, CDummyDlg* hub,
                                             int statusId, QWidget* parent)
    : CDialogBase(templateId, parent)
    , m_db(db)
    , m_hub(hub)
{
    s_running = true;
    m_fileEdit = new QLineEdit(this);
    SetControlId(m_fileEdit, kIdFile);
    m_fileEdit->setMinimumWidth(320);
    m_databaseEdit = new QLineEdit(this);
    SetControlId(m_databaseEdit, kIdDatabase);
    // Chosen with "...": the field shows the name, never a password.
    m_databaseEdit->setReadOnly(true);
    m_fileButton = AddCommandButton(QStringLiteral("..."), kIdChooseFile);
    m_databaseButton = AddCommandButton(QStringLiteral("..."), kIdChooseDatabase);
    for (QPushButton* button : {m_fileButton, m_databaseButton}) {
        button->setAutoDefault(false);
        button->setFixedWidth(32);
    }
    m_status = new CPlainLabel(QStringLiteral("Report"), this);
    SetControlId(m_status, statusId);
    m_status->setWordWrap(true);
    m_status->setFrameShape(QFrame::StyledPanel);
    m_status->setFrameShadow(QFrame::Sunken);
    // Room for four lines of report before anything is said.
    m_status->setMinimumHeight(m_status->fontMetrics().lineSpacing() * kStatusLines);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

CTimeSheetExchangeDlg::~CTimeSheetExchangeDlg()
{
    // ReleaseConnectionUse clears the flag, so after OnCancel this releases nothing again.
    ReleaseConnectionUse();
    s_running = false;
}

bool CTimeSheetExchangeDlg::OnInitDialog()
{
    // The default file sits in the profile's default directory.
    m_fileName = QDir(CProfile::DefDirectory()).filePath(QStringLiteral("TimeSheetExp.txt"));
    // Taken before any switch, so DatabaseChangedNote can tell whether the program has moved.
    m_openedOn = ConnectionString();
    // The result records whether a use of the connection is now held.
    m_holdsConnection = m_db.OpenConnection();
    UpdateData(false);
    return true;
}

void CTimeSheetExchangeDlg::DoDataExchange(bool saveAndValidate)
{
    if (saveAndValidate) {
        m_fileName = m_fileEdit->text().trimmed();
        return;
    }
    m_fileEdit->setText(m_fileName);
    m_databaseEdit->setText(DatabaseName());
}

void CTimeSheetExchangeDlg::OnCancel()
{
    // The use held since opening goes with the window.
    ReleaseConnectionUse();
    CDialogBase::OnCancel();
}

void CTimeSheetExchangeDlg::ReleaseConnectionUse()
{
    // Released only when held; the flag is cleared in either case.
    if (m_holdsConnection)
        m_db.ReleaseConnection(false, false);
    m_holdsConnection = false;
}

bool CTimeSheetExchangeDlg::OnCommand(int id)
{
    switch (id) {
    case kIdChooseFile: {
        UpdateData(true);
        const QString chosen = ChooseFile(m_fileName);
        if (!chosen.isEmpty())
            SetFileName(chosen);
        return true;
    }
    case kIdChooseDatabase:
        OnChooseDatabase();
        return true;
    default:
        return CDialogBase::OnCommand(id);
    }
}

void CTimeSheetExchangeDlg::SetFileName(const QString& fileName)
{
    m_fileName = fileName;
    m_fileEdit->setText(fileName);
}

QString CTimeSheetExchangeDlg::ConnectionString() const
{
    const QString connectionString = m_db.Connection()->ConnectionString();
    // Before the connection has a string, the profile's default database name is used.
    return connectionString.isEmpty() ? CProfile::DefDatabaseName() : connectionString;
}

QString CTimeSheetExchangeDlg::DatabaseName() const
{
    return CConnectionString(ConnectionString()).DatabaseName();
}

QLabel* CTimeSheetExchangeDlg::NewLabel(const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, this);
    label->setBuddy(buddy);
    return label;
}

QString CTimeSheetExchangeDlg::StatusText() const
{
    return m_status->text();
}

void CTimeSheetExchangeDlg::SetStatus(const QString& text)
{
    m_status->setText(text);
    // The report is read whole: the window grows until every line shows.
    const int lines = m_status->fontMetrics().lineSpacing() * kStatusLines;
    // While hidden the label's width is not yet laid out, so only the four lines count. For
    // example, with 16 px line spacing the minimum is 64 px, and text that wraps to six lines at
    // the label's width raises it to 96 px.
    const int needed = isVisible() ? m_status->heightForWidth(m_status->width()) : 0;
    m_status->setMinimumHeight(qMax(lines, needed));
}

QString CTimeSheetExchangeDlg::DatabaseChangedNote() const
{
    // Empty while the program is still on the database the dialog opened on.
    if (ConnectionString() == m_openedOn)
        return QString();
    return QStringLiteral("Kelvane now works on %1, also after a restart, until another "
                          "database is chosen.")
        .arg(DatabaseName());
}

bool CTimeSheetExchangeDlg::EnsureConnected(const QString& failure)
{
    // A use given up by a database switch, or never taken, is taken first.
    if (!m_holdsConnection)
        m_holdsConnection = m_db.OpenConnection();
    if (m_holdsConnection && m_db.EnsureConnected())
        return true;
    const QString why = m_db.Connection()->LastOpenError();
    // The connection's open error, when there is one, follows the caller's failure text on its own
    // line.
    SetStatus(why.isEmpty() ? failure : failure + QLatin1Char('\n') + why);
    return false;
}

void CTimeSheetExchangeDlg::OnChooseDatabase()
{
    UpdateData(true);
    const QString current = ConnectionString();
    IConnectionPrompt* prompt = CDBConnection::Prompt();
    // Without a prompt the choice is empty, so nothing changes.
    const QString chosen = prompt ? prompt->PromptConnectionString(current) : QString();
    // Cancelled, or the same one: nothing changes.
    if (chosen.isEmpty() || chosen == current)
        return;
    // The dialog's use is given up before the switch and taken again afterwards on whichever
    // database the program is then on.
    ReleaseConnectionUse();
    // A database that cannot be opened leaves the program on the one it had.
    // The user goes on where he was: this dialog, and the windows he had
    // open, on the chosen database.
    const bool switched =
        SwitchProgramDatabase(&m_db, m_hub, chosen, current, SwitchWindows::OpenAgain);
    // Reopened whether or not the switch succeeded.
    m_holdsConnection = m_db.OpenConnection();
    UpdateData(false);
    if (switched)
        SetStatus(QStringLiteral("Database %1 chosen").arg(DatabaseName()));
    // The windows opened again on the database are behind this dialog, which
    // goes on with it.
    raise();
    activateWindow();
}
