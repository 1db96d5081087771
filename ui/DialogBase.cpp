/*
 * Gives dialogs a life cycle of init, run and end code on top of QDialog. Initialisation runs
 * once, on the first of DoModal, Create or showing, with the saved placement restored before
 * OnInitDialog. EndDialog records a result code, saves the placement and closes; done turns
 * endings started by Qt into IDOK or IDCANCEL when no code was recorded. A modal hook held for the
 * whole process, when set, runs modal dialogs in place of exec.
 */
#include "ui/DialogBase.h"

#include "ui/ModalRuns.h"
#include "ui/ResourceIds.h"
#include "ui/ScreenPlacement.h"
#include "ui/Utilities.h"

#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

namespace {
IModalHook* s_modalHook = nullptr;
}

void SetModalHook(IModalHook* hook)
{
    s_modalHook = hook;
}

IModalHook* ModalHook()
{
    return s_modalHook;
}

CDialogBase::CDialogBase(int templateId, QWidget* parent)
    : QDialog(parent)
    , m_templateId(templateId)
{}

bool CDialogBase::EnsureInitialised()
{
    if (!m_initialised) {
        m_initialised = true;
        if (!m_placementKey.isEmpty())
            RestoreWindowPlacement(this, m_placementKey);
        m_initOk = OnInitDialog();
    }
    return m_initOk;
}

int CDialogBase::DoModal()
{
    // Reset so that a code from an earlier run of the same dialog is never returned.
    m_endCode = 0;
    // Over a window that is closing nothing more is asked.
    if (CModalRuns::IsClosing(this))
        return IDCANCEL;
    if (!EnsureInitialised())
        return IDCANCEL;
    const CModalRuns::CRun run(this);
    if (s_modalHook) {
        // The hook runs the dialog; a dialog it leaves open is closed here, and a code given
        // through EndDialog wins over the hook's.
        const int code = s_modalHook->Run(*this);
        if (isVisible())
            QDialog::done(code == IDOK ? Accepted : Rejected);
        return m_endCode ? m_endCode : code;
    }
    QDialog::exec();
    // The result of exec is not used: the code comes from EndDialog or done, and is IDCANCEL only
    // when neither set one.
    return m_endCode ? m_endCode : IDCANCEL;
}

bool CDialogBase::Create()
{
    if (!EnsureInitialised())
        return false;
    show();
    return true;
}

void CDialogBase::EndDialog(int code)
{
    m_endCode = code;
    if (!m_placementKey.isEmpty())
        SaveWindowPlacement(this, m_placementKey);
    QDialog::done(code == IDOK ? Accepted : Rejected);
}

void CDialogBase::done(int code)
{
    // Ended by Qt itself (a modal run or a hide): keep the code it gives.
    if (m_endCode == 0)
        m_endCode = code == Accepted ? IDOK : IDCANCEL;
    QDialog::done(code);
}

bool CDialogBase::OnCommand(int id)
{
    if (id == IDOK) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

void CDialogBase::PostCommand(int id)
{
    QPointer<CDialogBase> self(this);
    // Queued to the event loop; the QPointer drops the command if the dialog is deleted first.
    QTimer::singleShot(0, this, [self, id] {
        if (self)
            self->OnCommand(id);
    });
}

bool CDialogBase::UpdateData(bool saveAndValidate)
{
    DoDataExchange(saveAndValidate);
    return true;
}

void CDialogBase::DoDataExchange(bool) {}

void CDialogBase::OnOK()
{
    // UpdateData is where validation goes: an override that returns false keeps the dialog open.
    if (UpdateData(true))
        EndDialog(IDOK);
}

void CDialogBase::OnCancel()
{
    EndDialog(IDCANCEL);
}

QPushButton* CDialogBase::AddCommandButton(const QString& text, int id)
{
    auto* button = new QPushButton(text, this);
    SetControlId(button, id);
    connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    return button;
}

void CDialogBase::showEvent(QShowEvent* event)
{
    if (!EnsureInitialised()) {
        // A failed init closes the dialog as cancelled after the show event has returned, not
        // inside it.
        QTimer::singleShot(0, this, [this] { EndDialog(IDCANCEL); });
        return;
    }
    QDialog::showEvent(event);
    // Wherever it was put (as it was left, centred by Qt, or by the window
    // itself), it opens wholly on the screen, title bar included.
    if (!event->spontaneous() && isWindow())
        KeepFrameOnScreen(*this);
}
