/*
 * A dialog where the user builds a search filter one section at a time (field, comparison, value,
 * join) into a text box they may also edit directly, then runs it against the database. The filter
 * text lives in m_query: UpdateData(true) copies the box into it and UpdateData(false) copies it
 * back, so each command syncs before it reads the query. A search first asks whether the statement
 * would have to sort more rows than its time limit allows. It then runs under a progress window
 * that can stop it, while the dialog acts as the database's factory for result views. The dialog
 * owns the resulting recordsets and views and deletes them when it goes.
 */
#include "review/SearchDlg.h"

#include "app/KelvaneApp.h"
#include "data/DBClass.h"
#include "data/MyAdoRecordSet.h"
#include "data/SqlExecutor.h"
#include "data/StatementLimit.h"
#include "platform/MessageBox.h"
#include "platform/UserAction.h"
#include "review/SearchCost.h"
#include "review/SearchKind.h"
#include "review/SearchViewDlg.h"
#include "ui/AppIcon.h"
#include "ui/PlainLabel.h"
#include "ui/ProgressDlg.h"
#include "ui/RichTextCtrl.h"
#include "ui/WaitCursor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The window title used when the kind has no entry among the known search kinds.
const QString kNoFieldsTitle = QStringLiteral("Search");

// A search that takes a while shows how long it has run, with Cancel.
class CSearchProgress : public IStatementWatch {
public:
    CSearchProgress(QWidget* parent, int limitMs)
        : m_progress(parent, QStringLiteral("Search"))
        , m_limitMs(limitMs)
    {}
    // Called while the statement runs; whatever the progress dialog's Step returns goes back to
    // the runner. For example, 12500 ms of a 60000 ms limit shows "Searching for 12 seconds (at
    // most 60) ...".
    bool StatementRunning(qint64 elapsedMs) override
    {
        return m_progress.Step(QStringLiteral("Searching for %1 seconds (at most %2) ...")
                                   .arg(elapsedMs / 1000)
                                   .arg(m_limitMs / 1000),
                               elapsedMs, m_limitMs);
    }
    // Records why the statement stopped; until this is called, Outcome stays kRan.
    void StatementStopped(bool timedOut) override { m_stopped = timedOut ? kTimedOut : kCancelled; }
    enum Stopped { kRan, kTimedOut, kCancelled };
    Stopped Outcome() const { return m_stopped; }

private:
    CProgressDlg m_progress;
    int m_limitMs;
    Stopped m_stopped = kRan;
};

} // namespace

CSearchDlg::CSearchDlg(int kind, CDBClass* db, QWidget* parent)
    : CDialogBase(kTemplateId, parent)
    , m_kind(kind)
    , m_db(db)
    , m_query(kind, db)
    , m_field(new QComboBox(this))
    , m_equate(new QComboBox(this))
    , m_value(new QLineEdit(this))
    , m_join(new QComboBox(this))
    , m_filter(new CRichTextCtrl(this))
    , m_status(new CPlainLabel(this))
{
    setWindowIcon(AppIcon());
    // Each control gets the id that the dialog base uses to find it.
    SetControlId(m_field, kField);
    SetControlId(m_equate, kEquate);
    SetControlId(m_value, kValue);
    SetControlId(m_join, kJoin);
    SetControlId(m_filter, kFilter);
    SetControlId(m_status, kStatus);
    // Editable, so the user may type an operator that the list does not offer.
    m_equate->setEditable(true);
    m_equate->addItems({QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">"),
                        QStringLiteral("<>"), QStringLiteral("LIKE")});
    // The first item is empty, so a first section has no join; the combo stays disabled until a
    // section has been added.
    m_join->addItems({QString(), QStringLiteral("and"), QStringLiteral("or")});
    m_filter->setAcceptRichText(false);
    m_filter->setMinimumHeight(70);

    auto* group = new QGroupBox(QStringLiteral("Create Search Filter  "), this);
    auto* grid = new QGridLayout(group);
    auto label = [group](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, group);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(QStringLiteral("&Field:"), m_field), 0, 0);
    grid->addWidget(m_field, 0, 1);
    grid->addWidget(label(QStringLiteral("&Equate:"), m_equate), 0, 2);
    grid->addWidget(m_equate, 0, 3);
    grid->addWidget(label(QStringLiteral("&Value:"), m_value), 1, 0);
    grid->addWidget(m_value, 1, 1);
    grid->addWidget(label(QStringLiteral("&Join by:"), m_join), 1, 2);
    grid->addWidget(m_join, 1, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);
    auto* sectionButtons = new QHBoxLayout;
    QPushButton* add = AddCommandButton(QStringLiteral("&Add"), kAdd);
    QPushButton* clear = AddCommandButton(QStringLiteral("C&lear"), kClear);
    QPushButton* show = AddCommandButton(QStringLiteral("Show &query"), kShowQuery);
    // Without auto-default these buttons do not take Enter from the dialog's default Search button
    // when they gain focus.
    for (QPushButton* b : {add, clear, show}) {
        b->setAutoDefault(false);
        sectionButtons->addWidget(b);
    }
    sectionButtons->addStretch(1);
    grid->addLayout(sectionButtons, 2, 0, 1, 4);
    grid->addWidget(m_filter, 3, 0, 1, 4);

    QPushButton* search = AddCommandButton(QStringLiteral("&Search"), kSearch);
    search->setDefault(true);
    QPushButton* close = AddCommandButton(QStringLiteral("&Close"), kClose);
    close->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_status, 1);
    bottom->addWidget(search);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(bottom);
    resize(560, 300);

    add->setToolTip(QStringLiteral("By adding you can build up a query string of multiple fields"));
    close->setToolTip(QStringLiteral("Close this dialog"));
    m_field->setToolTip(QStringLiteral("Query field name"));
    m_join->setToolTip(
        QStringLiteral("Allows joining of multiple fields to build up a large query."));
    search->setToolTip(QStringLiteral("Run your query"));
    m_value->setToolTip(QStringLiteral("Query directive, for LIKE queries use %"));
    m_equate->setToolTip(QStringLiteral("Select =,>,>,<>, LIKE or type into this field"));
    show->setToolTip(QStringLiteral("Shows the query string you are searching with"));
    m_filter->setToolTip(QStringLiteral("Shows your created filter string - you can type "
                                        "directly into this box to create a known filter."));
    clear->setToolTip(
        QStringLiteral("Before starting a new query you need to clear the previous one."));
}

CSearchDlg::~CSearchDlg()
{
    // The views read the recordsets: they go first.
    qDeleteAll(m_views);
    m_views.clear();
    qDeleteAll(m_recordsets);
    m_recordsets.clear();
}

bool CSearchDlg::OnInitDialog()
{
    const CSearchKind* known = FindSearchKind(m_kind);
    // Title from the search kind table, or "Search" for a kind it does not hold.
    setWindowTitle(known ? QLatin1String(known->dialogTitle) : kNoFieldsTitle);
    const QList<CSearchQuery::CField>& fields = m_query.Fields();
    for (int i = 0; i < fields.size(); ++i)
        m_field->addItem(fields.at(i).caption, i);
    // No field is chosen at first; CheckFilter then passes -1.
    m_field->setCurrentIndex(-1);
    m_equate->setCurrentIndex(0);
    m_join->setEnabled(false);
    m_query.SetFilter(QString());
    const CProfile::CValues options = CurrentOptions();
    // Whether the rows are limited, and to how many, come from the current options.
    m_query.SetRowLimit(options.Bool("bsearchSize"), options.Int("isearchSize"));
    // Shows the empty filter in the box.
    UpdateData(false);
    return true;
}

void CSearchDlg::DoDataExchange(bool saveAndValidate)
{
    // Saving takes the box's text as it stands, so filters the user typed directly are what the
    // query holds.
    if (saveAndValidate)
        m_query.SetFilter(m_filter->toPlainText());
    else
        m_filter->setPlainText(m_query.Filter());
}

bool CSearchDlg::OnCommand(int id)
{
    switch (id) {
    case kAdd:
        CheckFilter();
        return true;
    case kClear:
        OnClear();
        return true;
    case kShowQuery:
        OnShowQuery();
        return true;
    case kSearch:
        OnSearch();
        return true;
    case kClose:
        OnCancel();
        return true;
    default:
        return CDialogBase::OnCommand(id);
    }
}

bool CSearchDlg::CheckFilter()
{
    // Syncs the box into the query first, so the new section is appended to any text the user
    // typed rather than replacing it.
    UpdateData(true);
    // -1 when no field is selected; otherwise the Fields() index stored as item data.
    const int field = m_field->currentIndex() >= 0 ? m_field->currentData().toInt() : -1;
    QString message;
    // Refused shows the query's message and returns false, which stops OnShowQuery and OnSearch.
    // NoField leaves everything as it was and returns true. Added enables the join and shows the
    // longer filter.
    switch (m_query.AddSection(field, m_equate->currentText(), m_value->text(),
                               m_join->currentText(), message)) {
    case CSearchQuery::AddResult::Refused:
        ShowMessageBox(message, kMbOk | kMbIconWarning);
        return false;
    case CSearchQuery::AddResult::NoField:
        return true;
    case CSearchQuery::AddResult::Added:
        break;
    }
    m_join->setEnabled(true);
    UpdateData(false);
    return true;
}

void CSearchDlg::OnClear()
{
    m_query.SetFilter(QString());
    m_filter->clear();
}

void CSearchDlg::OnShowQuery()
{
    UpdateData(true);
    // An empty filter takes the section pending in the fields first; a refused section stops here,
    // while no field chosen goes on with the empty filter.
    if (m_query.Filter().trimmed().isEmpty() && !CheckFilter())
        return;
    // The statement as the search runs it, in the database's own dialect.
    const QString statement = m_query.SearchText();
    ShowMessageBox(m_db ? m_db->Dialect().Translate(statement) : statement,
                   kMbOk | kMbIconInformation);
}

void CSearchDlg::OnSearch()
{
    // Set before the wait cursor and the search; SetStatus repaints at once, so this shows while
    // the work blocks.
    SetStatus(QStringLiteral("Please Wait - Creating Search Records ..."));
    CWaitCursor wait;
    UpdateData(true);
    if (m_query.Filter().trimmed().isEmpty() && !CheckFilter()) {
        SetStatus(QString());
        return;
    }
    // Kept for TooLongToRun and for the run itself.
    m_lastSearch = m_query.SearchText();
    UpdateData(false);
    // Without a database, or for a kind the query does not know, the status is cleared and nothing
    // runs.
    if (!m_db || !m_query.IsKnownKind()) {
        SetStatus(QString());
        return;
    }
    // TooLongToRun has already set the status and warned.
    if (TooLongToRun())
        return;
    QString message;
    // The dialog creates result views only for this run; it is unregistered again once the run
    // returns.
    m_db->SetSearchViewFactory(this);
    bool ran = false;
    CSearchProgress::Stopped stopped = CSearchProgress::kRan;
    {
        const CActionFailureText failure(QStringLiteral("The search did not run."));
        CSearchProgress progress(this, m_db->SearchTimeLimitMs());
        ran = m_db->RunQueryToList(m_lastSearch, message, QString::number(m_kind),
                                   QString::number(m_query.ColumnCount()), m_recordsets, m_views,
                                   this, &progress);
        // The outcome is read while the progress object still exists.
        stopped = progress.Outcome();
    }
    m_db->SetSearchViewFactory(nullptr);
    // Stopped by the user or at the time limit: the statement was sound.
    if (stopped == CSearchProgress::kCancelled)
        return SetStatus(message);
    if (stopped == CSearchProgress::kTimedOut) {
        SetStatus(message);
        ShowMessageBox(message, kMbOk | kMbIconWarning);
        return;
    }
    // Whether a user-action failure was noted is checked first, then the database's last search
    // error; any other failure is blamed on the SQL text.
    if (!ran) {
        // A database that cannot be reached is no fault of the search text.
        // Nor is a filter that would write: it is well formed, but a search only reads.
        const QString failure =
            UserAction::FailureNoted()
                ? QStringLiteral("Error searching.  The database could not be reached")
            : m_db->LastSearchError() == kE_ReadOnly
                ? QStringLiteral("Error searching.  A search only reads the database, and this "
                                 "filter would change it")
                : QStringLiteral("Error searching.  SQL string not well formed");
        SetStatus(failure);
        ShowMessageBox(failure + QLatin1Char('\n') + message, kMbOk | kMbIconError);
        return;
    }
    SetStatus(message);
    // After a successful search the join is enabled, so a section can be added to the filter just
    // run.
    m_join->setEnabled(true);
}

// Returns true, with status and warning, when CSearchCost reports a nonzero number of rows that
// would have to be sorted within the time limit. It is given the statement in the connection's
// dialect, the kind's table, whether a filter is set, and the row limit. For example, 250000 rows
// and a 60000 ms limit say "sort all 250,000 …" (in the desktop's number format) and "60 seconds".
bool CSearchDlg::TooLongToRun()
{
    const CSearchKind* kind = FindSearchKind(m_kind);
    CDBConnection& connection = *m_db->Connection();
    const qint64 rows = CSearchCost::RowsTooManyToSort(
        connection, CSqlExecutor::Translate(connection, m_lastSearch), QLatin1String(kind->table),
        !m_query.Filter().trimmed().isEmpty(), m_query.RowLimit(), m_db->SearchTimeLimitMs());
    if (rows == 0)
        return false;
    // Said at once: the search would only be stopped at its time limit.
    const QString text =
        QStringLiteral("This search has to sort all %1 %2 before it can show the first of them, "
                       "and that takes longer than the %3 seconds a search may run. Add a "
                       "section to the filter so that it finds fewer.")
            .arg(QLocale().toString(rows), QLatin1String(kind->rowsName))
            .arg(m_db->SearchTimeLimitMs() / 1000);
    SetStatus(text);
    ShowMessageBox(text, kMbOk | kMbIconWarning);
    return true;
}

// Called by the database during RunQueryToList; the text argument is read as a number for the
// view. The view is created before it is returned.
QObject* CSearchDlg::CreateSearchView(const QString& /*kind*/, const QString& text,
                                      CMyAdoRecordSet* rows, QObject* /*parent*/)
{
    auto* view = new CSearchViewDlg(m_kind, text.toInt(), rows, m_db, this);
    view->Create();
    return view;
}

QString CSearchDlg::StatusText() const
{
    return m_status->text();
}

void CSearchDlg::SetStatus(const QString& text)
{
    m_status->setText(text);
    // repaint paints now rather than at a later event loop pass, so the text is seen before a
    // blocking search begins.
    m_status->repaint();
}
