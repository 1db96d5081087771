/*
 * Implements the database facade every window goes through, and the state it shares across calls.
 * It owns the connection, whose provider kind is detected lazily and cached. It holds the start-up
 * values in m_startup, which Connect, ReadStartupInfo and CheckDbVersion fill in. It also owns the
 * undo history, whose apply callbacks call back into this object. Record sets bound to CBindingSet
 * objects are opened through OpenRecordSet, which connects first. When the last release of the
 * connection asks for it, the lookup caches are emptied. Connect records whether the database is
 * fit to serve before reading anything, and StartupAccess reports that verdict afterwards.
 */
#include "data/DBClass.h"

#include "data/BindingSet.h"
#include "data/NameValueArray.h"
#include "data/RowCursor.h"
#include "data/Schema.h"
#include "data/StatementLimit.h"
#include "data/UndoHistory.h"
#include "data/records/DbInfoSet.h"
#include "platform/Characters.h"
#include "platform/Clock.h"
#include "platform/FileChooser.h"
#include "platform/MessageBox.h"
#include "platform/ProfileStore.h"

#include <QFileInfo>
#include <QRandomGenerator>

namespace {

// Time-sheet edits the history keeps.
constexpr int kUndoCapacity = 100;

// "a", "a and b", "a, b and c".
QString JoinedNames(QStringList names)
{
    // names must not be empty, since takeLast needs an element; for {"a","b","c"}, last is "c" and
    // the rest join to "a, b", giving "a, b and c".
    const QString last = names.takeLast();
    return names.isEmpty() ? last
                           : names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace

// bounded(1, 0x7fffffff) excludes the upper bound, so the batch number is never 0 and never
// negative.
CDBClass::CDBClass()
    : m_connection(std::make_unique<CDBConnection>())
    , m_history(std::make_unique<CUndoHistory>(kUndoCapacity))
{
    // Random, so that sessions on other workstations pick other numbers.
    m_scheduleBatch = static_cast<int>(QRandomGenerator::system()->bounded(1u, 0x7fffffffu));
    // Undo and redo of a history step are applied through this object's callbacks, so the history
    // can only be driven while this object lives.
    m_history->SetApplyCallbacks([this](CUndoStep* step) { return UndoApplyCallback(step); },
                                 [this](CUndoStep* step) { return RedoApplyCallback(step); });
}

CDBClass::~CDBClass()
{
    // The caches go before the forced release, so they are emptied even when other uses of the
    // connection remain.
    ClearCaches();
    ReleaseConnection(true, true);
}

void CDBClass::ClearCaches()
{
    m_employees.clear();
    m_projects.clear();
    m_workTypes.clear();
    m_tasks.clear();
    // Each scope goes back to None together with its list, so the next lookup reads again instead
    // of trusting an empty list.
    m_taskScope = TaskScope::None;
    m_taskProjects.clear();
    m_orders.clear();
    m_orderScope = OrderScope::None;
    m_orderProjects.clear();
    // The day the time line shows stays as last read until it is read again;
    // dropping it would empty the line, and turn a change of a shown block
    // into a new row.
    if (m_dayDate.IsValid())
        m_dayOutOfStep = true;
    else
        m_day.clear();
    // Project states are not kept with the day; they are read again on their next load.
    m_projectStates.clear();
}

// ---- Connection and back end -----------------------------------------------

bool CDBClass::OpenConnection()
{
    if (!m_connection->Connect(false))
        return false;
    // Connecting is also when the provider kind is first detected, so dialect-dependent calls that
    // follow see it.
    GetProviderKind();
    // -1 means the interval has not been read yet. If the read fails, the value is left at -1, so
    // the next open tries again; Connect instead settles on 15.
    if (m_startup.BookingInterval == -1) {
        int minutes = 15;
        if (ReadMinBookingInterval(minutes))
            m_startup.BookingInterval = minutes;
    }
    return true;
}

bool CDBClass::ReleaseConnection(bool force, bool clearCaches)
{
    // A failed release leaves the caches untouched and is passed on as false.
    if (!m_connection->ReleaseConnection(force))
        return false;
    // Caches are dropped only when no use of the connection remains and the caller asked for it.
    if (m_connection->UseCount() > 0 || !clearCaches)
        return true;
    ClearCaches();
    return true;
}

bool CDBClass::EnsureConnected()
{
    // Connects only when not already connected; the provider kind is then made sure of on either
    // path.
    if (!m_connection->IsConnected() && !m_connection->Connect(false))
        return false;
    GetProviderKind();
    return m_connection->IsConnected();
}

int CDBClass::DetectProvider()
{
    // The connection string in use wins; the stored one is read only when none is set yet.
    QString connectionString = m_connection->ConnectionString();
    if (connectionString.isEmpty())
        connectionString = m_connection->LoadConnectionString();
    m_providerKind = CSqlDialect::DetectProvider(connectionString);
    return m_providerKind;
}

int CDBClass::GetProviderKind()
{
    // Detected once; later calls return the cached kind until DetectProvider is called again.
    if (m_providerKind == kProviderUnknown)
        DetectProvider();
    return m_providerKind;
}

QString CDBClass::GetDateDelimiter()
{
    // SQLite gets '#' as the date delimiter; every other provider gets a single quote.
    return GetProviderKind() == kProviderSqlite ? QStringLiteral("#") : QStringLiteral("'");
}

bool CDBClass::CanUseDbObject(int kind, double dbVersion, const QString& name) const
{
    // Only PostgreSQL uses server objects. With no version table set, every object is allowed
    // there; otherwise the table decides by name and version.
    if (kind != kProviderPostgres)
        return false;
    return !m_requiredVersions ||
           m_requiredVersions->IsAvailable(name, static_cast<float>(dbVersion));
}

bool CDBClass::CanUseDbObject(const QString& name)
{
    return CanUseDbObject(GetProviderKind(), m_startup.DbVersion, name);
}

// ---- Record objects -----------------------------------------------------------

bool CDBClass::OpenRecordSet(CBindingSet* set, bool longQuery)
{
    if (!set)
        return false;
    // The result is not checked; a failed connect shows up as the open below failing.
    OpenConnection();
    CMyAdoRecordSet* rs = set->Recordset();
    // An open set is requeried in place with its current filter and sort.
    if (rs->IsOpen())
        return rs->Requery();
    // A filter or sort goes through the set's own query path with the bound filter values;
    // otherwise the plain open is used, then fields are mapped.
    if (!rs->Filter().isEmpty() || !rs->Sort().isEmpty()) {
        const QString filter = rs->Filter();
        const QString sort = rs->Sort();
        const QVariantList values = rs->FilterValues();
        return longQuery ? set->OpenTableWithLongQuery(nullptr, filter, sort, values)
                         : set->OpenTableWithQuery(nullptr, filter, sort, values);
    }
    if (!rs->OpenRecordSetRecEx())
        return false;
    set->MapFields();
    return true;
}

bool CDBClass::CloseRecordSet(CBindingSet* set, bool force)
{
    // force closes even a set that reports not being open. The result is always true.
    if (set && (force || set->Recordset()->IsOpen()))
        set->Close();
    return true;
}

bool CDBClass::OpenTableWithQuery(CBindingSet* set, const QString& where, const QString& order)
{
    if (!set)
        return false;
    // The bound values are kept only when the filter text is unchanged; a new text drops them,
    // since they belong to its old placeholders.
    set->Recordset()->SetFilter(where, set->Recordset()->Filter() == where
                                           ? set->Recordset()->FilterValues()
                                           : QVariantList());
    set->Recordset()->SetSort(order);
    OpenConnection();
    if (OpenRecordSet(set, false))
        return true;
    OpenFailed(set);
    return false;
}

bool CDBClass::OpenTableWithLongQuery(CBindingSet* set, const QString& where, const QString& order)
{
    if (!set)
        return false;
    // Same filter and sort rule as OpenTableWithQuery; only the long-query open differs.
    set->Recordset()->SetFilter(where, set->Recordset()->Filter() == where
                                           ? set->Recordset()->FilterValues()
                                           : QVariantList());
    set->Recordset()->SetSort(order);
    OpenConnection();
    if (OpenRecordSet(set, true))
        return true;
    OpenFailed(set);
    return false;
}

void CDBClass::OpenFailed(CBindingSet* set)
{
    // One message: a recordset that reports its own errors has said why.
    const CMyAdoRecordSet* rs = set->Recordset();
    // A recordset that is not quiet has already reported its own error, so the message is shown
    // only for quiet ones.
    if (rs->IsQuiet())
        ShowMessageBox(
            FailureMessage(QStringLiteral("OpenRecordSet error"), rs->ErrorCode(), rs->ErrorText()),
            kMbOk | kMbIconError);
    // Released without force; the caches go only if this was the last use.
    ReleaseConnection(false, true);
}

// ---- Start-up information and version -------------------------------------------

CDBClass::Access CDBClass::CheckStartupAccess(QString& problem)
{
    // The checks run in order: connected, table list readable, no table missing, no table locked.
    // The first that fails sets problem.
    problem.clear();
    if (!EnsureConnected()) {
        problem = QStringLiteral("Not connected to a database");
        return Access::Failed;
    }
    CDbError error;
    const QStringList tables = CSchema::PresentTables(*m_connection, &error);
    if (error.IsError())
        return Refusal(error, problem);
    // Every table of the program: one that is missing would only be met
    // later, as a raw error in the middle of some work.
    QStringList missing;
    for (const QString& table : CSchema::TableNames())
        if (!tables.contains(table) && !CSchema::LaterTables().contains(table))
            missing << table;
    if (!missing.isEmpty()) {
        // For missing {"tblA","tblB"} the text reads "it has no tblA and tblB tables"; a database
        // with no tables at all gets the shorter message.
        problem = tables.isEmpty() ? QStringLiteral("it holds none of Kelvane's tables")
                                   : QStringLiteral("it has no %1 %2")
                                         .arg(JoinedNames(missing), missing.size() == 1
                                                                        ? QStringLiteral("table")
                                                                        : QStringLiteral("tables"));
        return Access::NotKelvane;
    }
    // Reading nothing from every table waits for any lock that would make
    // the start wait, within the connection's wait limits.
    QStringList probes;
    // One UNION ALL statement probes every present table in a single round trip.
    for (const QString& table : std::as_const(tables))
        probes << QStringLiteral("SELECT 1 FROM %1 WHERE 1 = 0").arg(table);
    if (CSqlExecutor::RunNative(*m_connection, probes.join(QStringLiteral(" UNION ALL ")), {},
                                nullptr, &error))
        return Access::Ready;
    return Refusal(error, problem);
}

CDBClass::Access CDBClass::Refusal(const CDbError& error, QString& problem)
{
    // Only a timeout means Busy; any other error means Failed with the database's description.
    if (error.code != kE_Timeout) {
        problem = error.description;
        return Access::Failed;
    }
    const QString holders = m_connection->DescribeLockHolders();
    // The lock holders' description is preferred, falling back to the error text when the
    // connection cannot name them.
    problem = holders.isEmpty() ? error.description : holders;
    return Access::Busy;
}

CDBClass::Access CDBClass::StartupAccess(QString* problem) const
{
    // Before any Connect this reports Ready with an empty problem.
    if (problem)
        *problem = m_accessProblem;
    return m_access;
}

bool CDBClass::Connect()
{
    // A failed connect returns false. A database that is not ready still returns true; callers
    // must consult StartupAccess.
    if (!m_connection->Connect(false))
        return false;
    const int kind = GetProviderKind();
    m_access = CheckStartupAccess(m_accessProblem);
    if (m_access != Access::Ready)
        return true;
    // The captions name the company on a database file too, so the file
    // reads the same view; it holds what tblProperty holds.
    if (m_startup.CompanyName.isEmpty() &&
        (CanUseDbObject(QStringLiteral("qselStartUpInfo")) || kind == kProviderSqlite))
        ReadStartupInfo();
    if (m_startup.StartupFlag < 0)
        GetPropertyInt(m_startup.StartupFlag, QString::fromLatin1(kQuickStartProperty), 0);
    // Unlike OpenConnection, a failed read still settles the interval, at 15.
    if (m_startup.BookingInterval == -1) {
        int minutes = 15;
        ReadMinBookingInterval(minutes);
        m_startup.BookingInterval = minutes;
    }
    return true;
}

bool CDBClass::ReadStartupInfo()
{
    CQueryResult rows;
    // A failed query or an empty result leaves m_startup untouched.
    if (!RunRows(QStringLiteral(
                     "SELECT CompanyName, CompanySymbol, requirePwd, minBookingInterval, dbVersion "
                     "FROM qselStartUpInfo"),
                 {}, &rows) ||
        rows.rows == 0)
        return false;
    // Columns are taken only as far as the view provides them; the result is true only when all
    // five came.
    const int present = rows.ColumnCount();
    if (present > 0)
        m_startup.CompanyName = rows.Value(0, 0).toString();
    if (present > 1)
        m_startup.CompanySymbol = rows.Value(0, 1).toString();
    if (present > 2)
        m_startup.PasswordMode = rows.Value(0, 2).toInt();
    // A NULL interval keeps whatever value is already held.
    if (present > 3 && !rows.Value(0, 3).isNull())
        m_startup.BookingInterval = rows.Value(0, 3).toInt();
    if (present > 4) {
        m_startup.DbVersion = rows.Value(0, 4).toDouble();
        // "%2.2f" keeps two decimals, so 2.5 becomes "2.50".
        m_startup.DbVersionText = QString::asprintf("%2.2f", m_startup.DbVersion);
    }
    return present >= 5;
}

bool CDBClass::CheckDbVersion(double required, QString& versionText, bool useCached)
{
    CProfileStore profile;
    // The cached version is used only when asked for, when the profile's Query/bMulti is nonzero,
    // and when the cached version's Hundredths reach 200.
    const bool cached = useCached &&
                        profile.value(QStringLiteral("Query/bMulti"), 0).toInt() != 0 &&
                        CNameValueArray::Hundredths(m_startup.DbVersion) >= 200;
    if (!cached) {
        OpenConnection();
        CDbInfoSet info(m_connection.get());
        info.Recordset()->SetFilter(QStringLiteral("abs([isActive])=1"));
        // The newest active revision is the one in force. A row without a
        // date (another program's) comes after the dated ones on both back
        // ends: the server alone would put it first.
        info.Recordset()->SetSort(
            QStringLiteral("CASE WHEN dbInfoDate IS NULL THEN 1 ELSE 0 END, dbInfoDate DESC"));
        // If no active row is found, the cached values stay as they were.
        if (OpenRecordSet(&info) && !info.Recordset()->IsEOF()) {
            m_startup.DbVersionText = QString::asprintf("%2.2f", info.m_dbVersion);
            // The version is parsed back from its two-decimal text, so later comparisons use the
            // rounded value.
            m_startup.DbVersion = m_startup.DbVersionText.toDouble();
            m_startup.ProgramMinVersion = info.m_KelvaneMinVersion;
        }
        CloseRecordSet(&info);
        ReleaseConnection(false, true);
    }
    versionText = QString::asprintf("%2.2f", m_startup.DbVersion);
    // Both sides are compared as CNameValueArray::Hundredths, not as raw doubles.
    return CNameValueArray::Hundredths(m_startup.DbVersion) >=
           CNameValueArray::Hundredths(required);
}

// ---- Properties, counts and ad-hoc SQL ---------------------------------------------

bool CDBClass::ReportError(const CDbError& error)
{
    // A no-current-record error is not told to the user. An E_FAIL also drops the connection, so
    // the next call reconnects.
    if (error.code != kE_NoCurrentRecord)
        TellDbFailure(error);
    if (error.code == kE_FAIL)
        m_connection->DropConnection();
    // Always false, so callers can return the result directly.
    return false;
}

bool CDBClass::RunRows(const QString& sql, const QVariantList& params, CQueryResult* rows)
{
    if (!EnsureConnected())
        return false;
    CDbError error;
    if (CSqlExecutor::Run(*m_connection, sql, params, rows, &error))
        return true;
    return ReportError(error);
}

bool CDBClass::GetPropertyInt(int& value, const QString& name, int defaultValue)
{
    // The default is set before the query, so a failed read still leaves it in value.
    value = defaultValue;
    CQueryResult rows;
    if (!RunRows(QStringLiteral("select intValue from tblProperty where PropertyName = ?"), {name},
                 &rows))
        return false;
    // If several rows match, the last non-NULL one wins; no row keeps the default and still
    // returns true.
    for (int r = 0; r < rows.rows; ++r)
        if (!rows.Value(r, 0).isNull())
            value = rows.Value(r, 0).toInt();
    return true;
}

bool CDBClass::ReadMinBookingInterval(int& minutes)
{
    if (GetPropertyInt(minutes, QStringLiteral("minBookingInterval"), 15))
        return true;
    minutes = 15;
    return false;
}

int CDBClass::CountTimeSheets(int& count, int projId)
{
    count = 0;
    CQueryResult rows;
    QString sql = QStringLiteral("select count(*) AS xyz from tblTimesheet");
    QVariantList params;
    // A negative projId counts every row; otherwise the count is limited to that project, bound as
    // a parameter.
    if (projId >= 0) {
        sql += QStringLiteral(" where projid = ?");
        params << projId;
    }
    if (RunRows(sql, params, &rows) && rows.rows > 0)
        count = rows.Value(0, 0).toInt();
    // On failure the count is returned as 0, in both count and the return value.
    return count;
}

bool CDBClass::ExecuteQuery(const QString& sql, CMyAdoRecordSet*& rs, const QVariantList& params)
{
    if (!EnsureConnected())
        return false;
    // Only a recordset this call created is deleted on failure, and rs is reset to null; a
    // caller's recordset is left to the caller.
    const bool created = rs == nullptr;
    if (created)
        rs = new CMyAdoRecordSet(m_connection.get(), QString(), 0, nullptr);
    rs->SetQuiet(true);
    if (rs->OpenSql(sql, params))
        return true;
    if (created) {
        delete rs;
        rs = nullptr;
    }
    return false;
}

bool CDBClass::RecordsetToStringArray(CMyAdoRecordSet* rs, QStringList& out, int& rowCount,
                                      int columns, int /*rowsPerFetch*/)
{
    rowCount = 0;
    // A null recordset gives zero rows and true.
    if (!rs)
        return true;
    rs->MoveFirst();
    while (!rs->IsBOF() && !rs->IsEOF()) {
        for (int c = 0; c < columns; ++c) {
            const QVariant v = rs->Value(c);
            // Values are stored row after row; a NULL becomes a single space.
            out << (v.isNull() ? QStringLiteral(" ") : VariantToString(v));
        }
        ++rowCount;
        rs->MoveNext();
    }
    return true;
}

namespace {

// The statements of a text, split at ';' outside quotes.
QStringList SplitStatements(const QString& sql)
{
    QStringList parts;
    QString current;
    QChar quote;
    // Quotes inside quotes of the other kind are plain text. A doubled quote closes and reopens
    // the quote, so "'it''s;'" stays one statement.
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            // Blank pieces, such as the one after a trailing ';', are dropped. "select 'a;b';
            // select 2" gives "select 'a;b'" and " select 2".
            if (!current.trimmed().isEmpty())
                parts << current;
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        parts << current;
    return parts;
}

} // namespace

bool CDBClass::AddStrings(const QString& sql, QStringList& out, bool multipleResults,
                          QList<int>& rowCounts, const QVariantList& params)
{
    if (!EnsureConnected())
        return false;
    const QStringList statements = multipleResults ? SplitStatements(sql) : QStringList{sql};
    for (const QString& statement : statements) {
        // Split statements run without parameters, since the params cannot be matched to one
        // statement.
        const auto rows = OpenRows(statement, multipleResults ? QVariantList() : params);
        if (!rows)
            return false;
        int count = 0;
        for (; rows->Next(); ++count)
            for (int c = 0; c < rows->ColumnCount(); ++c) {
                const QVariant v = rows->Value(0, c);
                // Here a NULL becomes an empty string, unlike the single space used by
                // RecordsetToStringArray.
                out << (v.isNull() ? QString() : VariantToString(v));
            }
        // A read that ended in error fails the whole call, though texts already appended stay in
        // out.
        if (!RowsRead(*rows))
            return false;
        if (multipleResults)
            rowCounts << count;
    }
    return true;
}

bool CDBClass::RunQueryToList(const QString& sql, QString& message, const QString& kind,
                              const QString& text, QList<CMyAdoRecordSet*>& recordsets,
                              QList<QObject*>& views, QObject* parent, IStatementWatch* watch)
{
    // Reset on every search, so LastSearchError reflects only this one.
    m_searchError = kS_OK;
    if (!EnsureConnected()) {
        CDbError outage;
        // An outage in this action is reported in preference to the last open error.
        message = m_connection->OutageInThisAction(&outage) ? outage.description
                                                            : m_connection->LastOpenError();
        return false;
    }
    CDbError error;
    if (!m_connection->BeginReadOnlyTrans(&error)) {
        CMyAdoRecordSet::FormatComError(error, message);
        return false;
    }
    auto* rs = new CMyAdoRecordSet(m_connection.get(), QString(), 0, nullptr);
    rs->SetQuiet(true);
    CStatementLimit::Stop stopped = CStatementLimit::Stop::None;
    bool opened = false;
    {
        // Only the search itself: the end of the transaction always runs.
        CStatementLimit limit(*m_connection, m_searchLimitMs, watch);
        opened = rs->OpenSql(sql);
        stopped = limit.Stopped();
    }
    m_connection->EndReadOnlyTrans();
    if (!opened) {
        switch (stopped) {
        case CStatementLimit::Stop::TimedOut:
            // Integer seconds: a limit of 30000 ms reads "30 seconds", and 1500 ms reads "1".
            message = QStringLiteral("The search ran for more than %1 seconds and was stopped")
                          .arg(m_searchLimitMs / 1000);
            break;
        case CStatementLimit::Stop::Cancelled:
            message = QStringLiteral("The search was cancelled");
            break;
        case CStatementLimit::Stop::None:
            message = rs->ErrorText();
            m_searchError = rs->ErrorCode();
            break;
        }
        delete rs;
        return false;
    }
    // An empty result counts as success with the message "No Records"; the recordset is deleted.
    if (rs->RecordCount() == 0) {
        message = QStringLiteral("No Records");
        delete rs;
        return true;
    }
    // From here on, the caller owns the recordset through recordsets.
    recordsets << rs;
    // A view is made only when a factory is set and returns one.
    if (QObject* view =
            m_searchViews ? m_searchViews->CreateSearchView(kind, text, rs, parent) : nullptr)
        views << view;
    message.clear();
    return true;
}

// ---- Texts and helpers ------------------------------------------------------------------

QString CDBClass::FormatTimeOfDay(int minute)
{
    // Values outside 0..1440 show as "00:00 ". 1440 gives "24:00 ", and 605 gives "10:05 "; the
    // trailing space is part of the text.
    if (minute < 0 || minute > 1440)
        minute = 0;
    return QString::asprintf("%02i:%02i ", minute / 60, minute % 60);
}

void CDBClass::TruncateText254(QString& text)
{
    // Cuts the text to kEntryCommentLength characters using LeftCharacters.
    text = LeftCharacters(text, kEntryCommentLength);
}

QString CDBClass::QuoteSql(const QString& text)
{
    QString quoted = text;
    // Only single quotes are doubled, so O'Brien becomes O''Brien; no surrounding quotes are
    // added.
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return quoted;
}

QString CDBClass::VariantToString(const QVariant& value)
{
    // Fixed forms, whatever the desktop's locale.
    if (value.isNull())
        return QString();
    if (value.metaType() == QMetaType::fromType<CDateTime>())
        return value.value<CDateTime>().ToIsoText();
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // 'g' with 15 significant digits, so 0.1 prints as "0.1" rather than its binary expansion.
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

void CDBClass::MinutesToDateTime(CDateTime& out, int minute) const
{
    // Without a displayed day, the minute falls on today's date.
    out = MinutesOnDay(m_displayedDay.isValid() ? m_displayedDay : CClock::Today(), minute);
}

QString CDBClass::FormatSqlDate(const CDateTime& value, bool withTime) const
{
    return Dialect().DateLiteral(value, withTime);
}

bool CDBClass::BrowseForFile(QString& folder, QString& fileName, const QString& title,
                             const QString& initialName, const QString& description,
                             const QString& pattern)
{
    // Starts in the remembered folder when there is one, else from initialName alone.
    const QString start =
        m_fileDirectory.isEmpty() ? initialName : m_fileDirectory + QLatin1Char('/') + initialName;
    // For description "Text" and pattern "*.txt", the filter list is "Text (*.txt);;All Files
    // (*)".
    const QString filters = QStringLiteral("%1 (%2);;All Files (*)").arg(description, pattern);
    const QString chosen = ChooseOpenFile(title, start, filters);
    // On cancel, folder, fileName and the remembered folder all stay as they were.
    if (chosen.isEmpty())
        return false;
    const QFileInfo info(chosen);
    fileName = info.fileName();
    folder = info.absolutePath() + QLatin1Char('/');
    m_fileDirectory = info.absolutePath();
    return true;
}

bool CDBClass::CheckBookingAllowed(int projId, int taskId, bool& allowed, QString& reason)
{
    allowed = true;
    // A taskId of 0 or less names no task, so it is allowed without a read.
    if (taskId <= 0)
        return true;
    CQueryResult rows;
    CDbError error;
    // Runs on the current connection without connecting first. Errors are not told to the user;
    // they come back in reason.
    if (!CSqlExecutor::RunNative(
            *m_connection,
            QStringLiteral("SELECT TaskID FROM tblProjectTask WHERE TaskID = ? AND ProjID = ?") +
                Dialect().RowLockClause(CSqlDialect::RowLock::ForKeyShare),
            {taskId, projId}, &rows, &error)) {
        reason = error.description;
        return false;
    }
    // allowed is false when no row ties the task to the project.
    allowed = rows.rows > 0;
    return true;
}
