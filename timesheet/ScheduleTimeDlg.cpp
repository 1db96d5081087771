/*
 * Copies one time block onto other days. The user ticks weekdays and picks a first and last date;
 * Verify stages the copies in the database and reports clashes with existing records, and Schedule
 * stages and books them. Each database step runs through InTransaction, which rolls back on
 * failure and, when booking, uses a write mark to settle a commit whose answer was lost. Each day
 * box's tick and the flag for its weekday change together, and m_verified is cleared whenever the
 * choice of days or dates changes. Staged copies are discarded when the dialog is destroyed.
 */
#include "timesheet/ScheduleTimeDlg.h"

#include "data/DBClass.h"
#include "platform/ActionOutcome.h"
#include "platform/MessageBox.h"
#include "platform/Trace.h"
#include "platform/UserAction.h"
#include "timesheet/ClashViewDlg.h"
#include "ui/ResourceIds.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

enum : int {
    kIdStartLabel = 1199,
    kIdStopLabel = 1200,
    kIdFirstLabel = 1210,
    kIdLastLabel = 1211,
};

const QString kUnableToVerify = QStringLiteral("Unable to Verify Schedule");
const QString kUnableToSchedule = QStringLiteral("Unable to Schedule \n- no time has been booked");
const QString kMayHaveScheduled =
    QStringLiteral("The copies may have been booked; the time sheet shows them once the database "
                   "answers.");

// Shows the wait cursor for the lifetime of the object, so the cursor is restored on every return
// path of InTransaction.
class CWait {
public:
    CWait() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWait() { QApplication::restoreOverrideCursor(); }
    CWait(const CWait&) = delete;
    CWait& operator=(const CWait&) = delete;
};

// Turns minutes after midnight into zero-padded hours and minutes: 545 gives 9 and 5, shown as
// 09:05. Values of a day or more are not wrapped, so 1500 shows 25:00.
QString Hhmm(int minute)
{
    return QString::asprintf("%2.2i:%2.2i", minute / 60, minute % 60);
}

QLabel* Label(const QString& text, int id, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    CDialogBase::SetControlId(label, id);
    return label;
}

QDateEdit* DatePicker(int id, QWidget* parent)
{
    auto* picker = new QDateEdit(parent);
    CDialogBase::SetControlId(picker, id);
    picker->setCalendarPopup(true);
    return picker;
}

} // namespace

CScheduleTimeDlg::CScheduleTimeDlg(CDBClass& db, const CScheduleBlock& block, QWidget* parent)
    : CDialogBase(218, parent)
    , m_db(db)
    , m_block(block)
{
    setWindowTitle(QStringLiteral("Schedule Time "));

    m_startEdit = new QLineEdit(this);
    m_stopEdit = new QLineEdit(this);
    SetControlId(m_startEdit, kIdStart);
    SetControlId(m_stopEdit, kIdStop);
    for (QLineEdit* edit : {m_startEdit, m_stopEdit}) {
        edit->setReadOnly(true);
        edit->setMaximumWidth(64);
    }
    auto* times = new QHBoxLayout;
    times->addWidget(Label(QStringLiteral("Start Time:"), kIdStartLabel, this));
    times->addWidget(m_startEdit);
    times->addSpacing(16);
    times->addWidget(Label(QStringLiteral("Stop Time:"), kIdStopLabel, this));
    times->addWidget(m_stopEdit);
    times->addStretch(1);

    auto* days = new QGroupBox(QStringLiteral("Days "), this);
    auto* dayRow = new QHBoxLayout(days);
    // OnInitDialog overwrites these captions with the labels that ScheduleDayBoxes gives for the
    // block's date.
    const std::array<const char*, 7> captions = {"&Mon", "&Tues", "&Wed", "T&hur",
                                                 "&Fri", "&Sat",  "S&un"};
    for (std::size_t k = 0; k < m_boxes.size(); ++k) {
        auto* box = new QCheckBox(QString::fromLatin1(captions[k]), days);
        SetControlId(box, kDayBoxIds[k]);
        const int id = kDayBoxIds[k];
        // A click is passed to OnCommand with the box's id, which leads to OnDayBox.
        connect(box, &QCheckBox::clicked, this, [this, id] { OnCommand(id); });
        dayRow->addWidget(box);
        m_boxes[k] = box;
    }

    m_firstEdit = DatePicker(kIdFirstDate, this);
    m_lastEdit = DatePicker(kIdLastDate, this);
    auto* firstLabel = Label(QStringLiteral("St&art:"), kIdFirstLabel, this);
    auto* lastLabel = Label(QStringLiteral("St&op:"), kIdLastLabel, this);
    firstLabel->setBuddy(m_firstEdit);
    lastLabel->setBuddy(m_lastEdit);
    // Date changes clear m_verified through OnDateChanged, except while DoDataExchange is setting
    // the dates itself.
    connect(m_firstEdit, &QDateEdit::dateChanged, this, [this] { OnDateChanged(); });
    connect(m_lastEdit, &QDateEdit::dateChanged, this, [this] { OnDateChanged(); });
    auto* range = new QHBoxLayout;
    range->addWidget(firstLabel);
    range->addWidget(m_firstEdit);
    range->addSpacing(16);
    range->addWidget(lastLabel);
    range->addWidget(m_lastEdit);
    range->addStretch(1);

    auto* verify = AddCommandButton(QStringLiteral("&Verify"), kIdVerify);
    auto* schedule = AddCommandButton(QStringLiteral("&Schedule"), IDOK);
    auto* cancel = AddCommandButton(QStringLiteral("&Cancel"), IDCANCEL);
    schedule->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(verify);
    buttons->addWidget(schedule);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(times);
    layout->addWidget(days);
    layout->addLayout(range);
    layout->addLayout(buttons);
}

CScheduleTimeDlg::~CScheduleTimeDlg()
{
    QString reason;
    // Staged copies are kept per employee. A failed discard can only be logged here, because a
    // destructor has no way to report it.
    if (m_staged && !m_db.DiscardScheduleCopies(m_block.copy.EmpID, reason))
        qCWarning(lcUi, "CScheduleTimeDlg: staged copies stay: %s", qPrintable(reason));
}

bool CScheduleTimeDlg::OnInitDialog()
{
    m_startText = Hhmm(m_block.copy.Start);
    m_stopText = Hhmm(m_block.copy.Stop);
    // The default range starts the day after the block and lasts a week: a block on the 10th
    // offers the 11th to the 17th.
    m_first = m_block.date.addDays(1);
    m_last = m_block.date.addDays(7);

    m_dayBoxes = ScheduleDayBoxes(m_block.date);
    for (std::size_t k = 0; k < m_dayBoxes.size(); ++k)
        m_boxes[k]->setText(m_dayBoxes[k].label);
    // Both arrays start all false, so the first box's tick and its weekday flag are the only ones
    // set.
    m_checks.fill(false);
    m_weekdays.fill(false);
    m_checks[0] = true;
    m_weekdays[static_cast<std::size_t>(m_dayBoxes[0].weekdayIndex)] = true;
    m_verified = false;
    m_clashCount = 0;
    m_booked = 0;
    UpdateData(false);
    return true;
}

void CScheduleTimeDlg::DoDataExchange(bool saveAndValidate)
{
    if (saveAndValidate) {
        m_first = m_firstEdit->date();
        m_last = m_lastEdit->date();
        return;
    }
    // While this flag is set, the dateChanged signals that setDate raises do not clear m_verified
    // when stored values are only being shown.
    m_exchanging = true;
    m_startEdit->setText(m_startText);
    m_stopEdit->setText(m_stopText);
    m_firstEdit->setDate(m_first);
    m_lastEdit->setDate(m_last);
    for (std::size_t k = 0; k < m_boxes.size(); ++k)
        m_boxes[k]->setChecked(m_checks[k]);
    m_exchanging = false;
}

bool CScheduleTimeDlg::OnCommand(int id)
{
    // A day box id's position in kDayBoxIds is also its index into m_boxes, m_checks and
    // m_dayBoxes.
    for (std::size_t k = 0; k < kDayBoxIds.size(); ++k) {
        if (kDayBoxIds[k] == id) {
            OnDayBox(static_cast<int>(k));
            return true;
        }
    }
    if (id == kIdVerify) {
        OnVerify();
        return true;
    }
    return CDialogBase::OnCommand(id);
}

void CScheduleTimeDlg::OnDayBox(int box)
{
    const auto k = static_cast<std::size_t>(box);
    // The box's tick and its weekday's flag are toggled together, which keeps m_weekdays, the
    // input to ScheduleCopyDays, in step with what is ticked. setChecked then brings the box in
    // line with m_checks.
    m_checks[k] = !m_checks[k];
    const auto index = static_cast<std::size_t>(m_dayBoxes[k].weekdayIndex);
    m_weekdays[index] = !m_weekdays[index];
    m_boxes[k]->setChecked(m_checks[k]);
    m_verified = false;
}

void CScheduleTimeDlg::OnDateChanged()
{
    // Copies staged for another range must not be booked.
    if (!m_exchanging)
        m_verified = false;
}

// Returns true only if the work committed, or if a commit whose answer was lost is settled as
// stored. A failed work step rolls back and keeps the reason it set; a failed connect or begin
// reports the error's description.
bool CScheduleTimeDlg::InTransaction(const std::function<bool(QString&)>& work, QString& reason,
                                     const std::function<LostAnswer::CSince()>& since)
{
    CWait wait;
    CDBConnection& connection = *m_db.Connection();
    CDbError error;
    if (!m_db.EnsureConnected() || !connection.BeginTrans(&error)) {
        reason = error.description;
        return false;
    }
    if (!work(reason)) {
        connection.RollbackTrans();
        return false;
    }
    // The step's mark goes in with it. A commit that fails has rolled back
    // already, unless its answer was lost: then the mark tells whether it
    // was committed, and `since` what became of what it wrote.
    const qint64 mark = since ? connection.NewWriteMark() : 0;
    if (!connection.StoreWriteMark(mark, QVariant(), &error)) {
        reason = error.description;
        connection.RollbackTrans();
        return false;
    }
    if (!connection.CommitTrans(&error)) {
        reason = error.description;
        // Only a commit whose answer was lost, with a since callback given, is looked into
        // further; any other commit error is a plain failure.
        if (!since || !connection.AnswerLost())
            return false;
        // Read back as stored, the copies were booked.
        const CActionFailureText copies(QStringLiteral("The copies were not booked."),
                                        CActionFailureText::kInstead);
        return LostAnswer::Settle(connection, mark, [&since](int) { return since(); }) ==
               LostAnswer::Found::Stored;
    }
    return true;
}

bool CScheduleTimeDlg::Stage(QString& reason)
{
    // The dates are read from the controls first, so what is staged matches the dialog at this
    // moment. m_staged is set before staging starts, so the destructor also discards a partial
    // attempt. m_verified becomes true only when both staging and the clash count succeed.
    UpdateData(true);
    m_verified = false;
    m_staged = true;
    const QList<QDate> days = ScheduleCopyDays(m_first, m_last, m_weekdays);
    int count = 0;
    if (!m_db.StageScheduleCopies(m_block.copy, days, reason) ||
        !m_db.CountScheduleClashes(m_block.copy.EmpID, count, reason))
        return false;
    m_clashCount = count;
    m_verified = true;
    return true;
}

bool CScheduleTimeDlg::ConfirmRange()
{
    UpdateData(true);
    const QList<QDate> days = ScheduleCopyDays(m_first, m_last, m_weekdays);
    // No question is asked when the day list is empty, when the last copy day is no more than
    // kYearsWithoutAsking years after the first, or when the range is exactly the one already
    // accepted. An accepted range is stored, so Verify followed by Schedule on the same dates asks
    // only once.
    if (days.isEmpty() || days.last() <= days.first().addYears(kYearsWithoutAsking) ||
        (m_first == m_confirmedFirst && m_last == m_confirmedLast))
        return true;
    // A mistyped year would book thousands of copies in one long step.
    const QLocale locale;
    const QString question =
        QStringLiteral("These dates give %1 copies from %2 to %3, more than a year.\n"
                       "Do you want to schedule them all?")
            .arg(days.size())
            .arg(locale.toString(days.first(), QLocale::ShortFormat),
                 locale.toString(days.last(), QLocale::ShortFormat));
    if (ShowMessageBox(question, kMbYesNo | kMbIconQuestion) != kIdYes)
        return false;
    m_confirmedFirst = m_first;
    m_confirmedLast = m_last;
    return true;
}

bool CScheduleTimeDlg::OnVerify()
{
    if (!ConfirmRange())
        return false;
    QString reason;
    bool staged = false;
    {
        const CActionFailureText failure(kUnableToVerify);
        staged = InTransaction([this](QString& why) { return Stage(why); }, reason);
    }
    if (!staged) {
        m_verified = false;
        qCWarning(lcUi, "CScheduleTimeDlg::OnVerify: %s", qPrintable(reason));
        ShowMessageBox(FailureMessage(kUnableToVerify, kE_CommandError, reason),
                       kMbOk | kMbIconWarning);
        return false;
    }
    // Clashes do not stop Schedule; the user can only choose to view them for this employee.
    if (m_clashCount > 0) {
        const QString question =
            QString::asprintf("%i of your records clashed with existing records.\n Do you want to "
                              "view clashing records. \n[ You can still schedule your "
                              "non-clashing records ]",
                              m_clashCount);
        if (ShowMessageBox(question, kMbYesNo | kMbIconQuestion) == kIdYes) {
            CClashViewDlg clashes(m_db, this, m_clashCount, m_block.copy.EmpID, m_block.empName,
                                  m_block.projName, m_block.taskName);
            clashes.DoModal();
        }
    } else {
        ShowMessageBox(QStringLiteral("No Clashes found"), kMbOk | kMbIconInformation);
    }
    return true;
}

void CScheduleTimeDlg::OnOK()
{
    if (!ConfirmRange())
        return;
    // The copies are staged again, checked, marked and booked in one
    // transaction, which ends before anything is shown: what is booked is
    // what the dialog shows now, whatever happened since Verify.
    QString reason;
    bool booked = false;
    {
        const CActionFailureText failure(kUnableToSchedule);
        // Import runs only if staging and the clash count succeed, inside the same transaction,
        // and m_booked receives its count. The since callback is what lets InTransaction settle a
        // commit whose answer was lost.
        booked = InTransaction(
            [this](QString& why) {
                return Stage(why) && m_db.ImportSchedule(m_block.copy.EmpID, m_booked, why);
            },
            reason, [this] { return m_db.ScheduledCopiesSince(); });
    }
    if (booked) {
        EndDialog(IDOK);
        return;
    }
    qCWarning(lcUi, "CScheduleTimeDlg::OnOK: %s", qPrintable(reason));
    // What a failed Schedule staged has gone again: the next one checks anew.
    m_verified = false;
    m_booked = 0;
    // Copies the database may have booked all the same are not said to be unbooked.
    ShowMessageBox(
        FailureMessage(UserAction::OutcomeUnknown() ? kMayHaveScheduled : kUnableToSchedule,
                       kE_CommandError, reason),
        kMbOk | kMbIconWarning);
}
