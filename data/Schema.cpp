/*
 * Builds, checks and upgrades the database schema from SQL scripts compiled into the program as
 * resources. Expand turns a script into SQLite or PostgreSQL SQL in stages: comment lines out,
 * type macros replaced for the back end, the other back end's statements dropped, row macros
 * expanded through CSqlDialect, and @ci calls last. The name lists read from the raw scripts feed
 * Exists, Missing and PresentTables, which ask the database catalog. Create runs every script in
 * one transaction, only on a database holding none of the tables or views, and Update brings an
 * existing database to the current scripts. AddFirstRows then writes the first employee and a
 * general project.
 */
#include "data/Schema.h"

#include "data/DBClassTypes.h"
#include "data/DBConnection.h"
#include "data/SqlDialect.h"
#include "data/SqlExecutor.h"
#include "platform/DesktopUser.h"

#include <QFile>
#include <QRegularExpression>

namespace {

QString ReadResource(const QString& name)
{
    // Scripts come from the resource path ":/schema/<name>.sql"; a missing one gives an empty
    // string, not an error.
    QFile file(QStringLiteral(":/schema/%1.sql").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The names the script creates objects of one of the kinds under, in order.
// Read by hand: the start-up check asks for them, and a pattern would cost
// it a compile.
QStringList NamesIn(const QString& script, std::initializer_list<QLatin1StringView> kinds)
{
    const QLatin1StringView create("CREATE ");
    QStringList names;
    // Each "CREATE " is examined once, and the kinds are tried in the order given; for "CREATE
    // UNIQUE INDEX x", the kind "INDEX" fails on the first word and "UNIQUE INDEX" matches.
    for (qsizetype at = script.indexOf(create); at >= 0; at = script.indexOf(create, at + 1)) {
        const QStringView rest = QStringView(script).mid(at + create.size());
        for (const QLatin1StringView kind : kinds) {
            if (!rest.startsWith(kind) || rest.mid(kind.size()).left(1) != u" ")
                continue;
            const QStringView tail = rest.mid(kind.size() + 1);
            qsizetype length = 0;
            // The name runs over letters, digits and underscores, so "tblProject (" gives
            // "tblProject".
            while (length < tail.size() &&
                   (tail[length].isLetterOrNumber() || tail[length] == u'_'))
                ++length;
            if (length > 0)
                names << tail.left(length).toString();
            break;
        }
    }
    // An object written once per back end is one object.
    names.removeDuplicates();
    return names;
}

// "@sqlite CREATE ...;" and "@postgres CREATE ...;": a statement of one back
// end only, where the two plan the same query best in different forms.
QString KeepStatementsOf(const QString& sql, bool postgres)
{
    QString out = sql;
    // A statement of the other back end is removed from its tag up to its first semicolon, so such
    // a statement can hold no semicolon of its own.
    out.remove(QRegularExpression(postgres ? QStringLiteral("@sqlite\\s[^;]*;")
                                           : QStringLiteral("@postgres\\s[^;]*;")));
    // Kept statements lose only their tag and the whitespace character after it.
    out.replace(QRegularExpression(postgres ? QStringLiteral("@postgres\\s")
                                            : QStringLiteral("@sqlite\\s")),
                QString());
    return out;
}

// The arguments of a macro call whose "(" is at `open`: split at the commas
// outside parentheses, trimmed; `end` past the closing ")". False when the
// call is not closed.
bool MacroArguments(const QString& sql, qsizetype open, QStringList& args, qsizetype& end)
{
    // Example: for "(a.WorkDate, COALESCE(b, c))" the comma inside COALESCE sits at depth 2, so
    // the arguments are "a.WorkDate" and "COALESCE(b, c)".
    int depth = 1;
    qsizetype from = open + 1;
    for (qsizetype j = from; j < sql.size(); ++j) {
        const QChar c = sql.at(j);
        if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')') && --depth == 0) {
            args << sql.mid(from, j - from).trimmed();
            end = j + 1;
            return true;
        } else if (c == QLatin1Char(',') && depth == 1) {
            args << sql.mid(from, j - from).trimmed();
            from = j + 1;
        }
    }
    return false;
}

// The reading of a stored time-sheet row, as the back end's SQL
// (CSqlDialect): @daystart(value), @nextday(value), @rowminute(workDate,
// time), @rowoverlaps(alias, start, stop) and @stagedclash(alias).
QString ExpandRowMacros(const QString& sql, int providerKind)
{
    const CSqlDialect dialect(providerKind);
    QString out = sql;
    const QRegularExpression call(
        QStringLiteral("@(daystart|nextday|rowminute|rowoverlaps|stagedclash)\\("));
    // Each pass matches from the start of the text again, because a replacement shifts every later
    // position.
    for (auto match = call.match(out); match.hasMatch(); match = call.match(out)) {
        QStringList args;
        qsizetype end = 0;
        // match.capturedEnd() - 1 is the "(" that the pattern ends with.
        if (!MacroArguments(out, match.capturedEnd() - 1, args, end))
            break;
        const QString name = match.captured(1);
        QString text;
        // Each macro takes a fixed number of arguments. A wrong count, like an unclosed call, ends
        // the loop, so that call and every later one stay unexpanded.
        if (name == QLatin1String("daystart") && args.size() == 1)
            text = dialect.DayStart(args.at(0));
        else if (name == QLatin1String("nextday") && args.size() == 1)
            text = dialect.NextDayStart(args.at(0));
        else if (name == QLatin1String("rowminute") && args.size() == 2)
            text = dialect.RowMinute(args.at(0), args.at(1));
        else if (name == QLatin1String("rowoverlaps") && args.size() == 3)
            text = dialect.RowOverlaps(args.at(0), args.at(1), args.at(2));
        else if (name == QLatin1String("stagedclash") && args.size() == 1)
            text = dialect.StagedClashCondition(args.at(0));
        else
            break; // left as written: the script then fails where it stands
        // The span from the "@" through the closing ")" is replaced by the dialect's SQL.
        out.replace(match.capturedStart(), end - match.capturedStart(), text);
    }
    return out;
}

// @ci(expr): the expression, compared ignoring case.
QString ExpandCaseInsensitive(const QString& sql, bool postgres)
{
    QString out;
    int i = 0;
    const QString tag = QStringLiteral("@ci(");
    for (;;) {
        // The text is walked left to right, copying what lies between calls and replacing each
        // call.
        const int start = sql.indexOf(tag, i);
        if (start < 0) {
            out += QStringView(sql).mid(i);
            return out;
        }
        out += QStringView(sql).mid(i, start - i);
        int depth = 1;
        int j = start + tag.size();
        // Nested parentheses are counted, so "@ci(lower(x))" takes "lower(x)" as its expression,
        // and j stops just past the matching ")".
        for (; j < sql.size() && depth > 0; ++j) {
            if (sql.at(j) == QLatin1Char('('))
                ++depth;
            else if (sql.at(j) == QLatin1Char(')'))
                --depth;
        }
        const QString expr = sql.mid(start + tag.size(), j - start - tag.size() - 1);
        // Example: "@ci(p.ProjName) = @ci(?)" becomes "(p.ProjName) COLLATE NOCASE = (?) COLLATE
        // NOCASE" on SQLite and two casts to CITEXT on PostgreSQL.
        out += postgres ? QStringLiteral("CAST((%1) AS CITEXT)").arg(expr)
                        : QStringLiteral("(%1) COLLATE NOCASE").arg(expr);
        i = j;
    }
}

// The scripts in one transaction: all or nothing. `failure` words the error.
bool RunAll(CDBConnection& connection, const QStringList& scripts, const QString& failure,
            QString* error)
{
    CDbError dbError;
    // One transaction spans every script, so a failure in any one rolls back those before it.
    if (!connection.BeginTrans(&dbError)) {
        *error = dbError.description;
        return false;
    }
    for (const QString& script : scripts) {
        if (!CSqlExecutor::RunScript(connection, script, &dbError)) {
            // `failure` holds a %1 that takes the database's message.
            connection.RollbackTrans();
            *error = failure.arg(dbError.description);
            return false;
        }
    }
    // A failed commit is also reported through `failure`.
    if (!connection.CommitTrans(&dbError)) {
        *error = failure.arg(dbError.description);
        return false;
    }
    return true;
}

} // namespace

QString CSchema::Expand(const QString& sql, int providerKind)
{
    const bool pg = providerKind == kProviderPostgres;
    // Comments speak of the type words; they are not part of the script.
    QString out = sql;
    // Only whole lines beginning with "--" go, together with any blank lines before them; a
    // comment after code on the same line stays, as does a last line without a newline.
    out.remove(QRegularExpression(QStringLiteral("^\\s*--[^\\n]*\\n"),
                                  QRegularExpression::MultilineOption));
    const auto replace = [&out](const QString& pattern, const QString& with) {
        out.replace(QRegularExpression(pattern), with);
    };
    // Stored dates are "yyyy-MM-dd HH:mm:ss" text on the file back end; the
    // check keeps anything else out, so comparisons and sorting stay right.
    const QString isoDate = QStringLiteral(
        "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'");
    // On PostgreSQL a name column becomes CITEXT, compared ignoring case, with a length CHECK in
    // place of the width; the column name before @name and @bool is captured so the CHECK can use
    // it. Example: "ProjName @name(60)" becomes "ProjName CITEXT CHECK (char_length(ProjName) <=
    // 60)".
    if (pg) {
        replace(QStringLiteral("@key\\b"),
                QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
        replace(QStringLiteral("(\\w+) @name\\((\\d+)\\)"),
                QStringLiteral("\\1 CITEXT CHECK (char_length(\\1) <= \\2)"));
        replace(QStringLiteral("@text\\((\\d+)\\)"), QStringLiteral("VARCHAR(\\1)"));
        replace(QStringLiteral("(\\w+) @bool\\b"),
                QStringLiteral("\\1 SMALLINT NOT NULL DEFAULT 0 CHECK (\\1 IN (0, 1))"));
        // TIMESTAMP(0) holds whole seconds, as the SQLite text form in isoDate does.
        replace(QStringLiteral("@date\\b"), QStringLiteral("TIMESTAMP(0)"));
        replace(QStringLiteral("@single\\b"), QStringLiteral("REAL"));
        replace(QStringLiteral("@double\\b"), QStringLiteral("DOUBLE PRECISION"));
        // NUMERIC(19,4) keeps money exact to four decimals here, whereas SQLite below stores it as
        // REAL.
        replace(QStringLiteral("@money\\b"), QStringLiteral("NUMERIC(19,4)"));
        replace(QStringLiteral("@blob\\b"), QStringLiteral("BYTEA"));
        replace(QStringLiteral("@memo\\b"), QStringLiteral("TEXT"));
        replace(QStringLiteral("@int\\b"), QStringLiteral("INTEGER"));
        replace(QStringLiteral("@bigint\\b"), QStringLiteral("BIGINT"));
        // The whitespace before @end goes as well, so the closing parenthesis starts a line of its
        // own.
        replace(QStringLiteral("\\s*@end"), QStringLiteral("\n)"));
    } else {
        replace(QStringLiteral("@key\\b"), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"));
        // SQLite drops the width of @name and @text, and NOCASE gives names the comparison that
        // ignores case, as CITEXT does on PostgreSQL.
        replace(QStringLiteral("@name\\(\\d+\\)"), QStringLiteral("TEXT COLLATE NOCASE"));
        replace(QStringLiteral("@text\\(\\d+\\)"), QStringLiteral("TEXT"));
        replace(QStringLiteral("(\\w+) @bool\\b"),
                QStringLiteral("\\1 INTEGER NOT NULL DEFAULT 0 CHECK (\\1 IN (0, 1))"));
        // Example: "WorkDate @date" becomes a TEXT column whose CHECK lets through only NULL or
        // text that matches the digit pattern of isoDate.
        replace(QStringLiteral("(\\w+) @date\\b"),
                QStringLiteral("\\1 TEXT CHECK (\\1 IS NULL OR \\1 GLOB %1)").arg(isoDate));
        replace(QStringLiteral("@(single|double|money)\\b"), QStringLiteral("REAL"));
        replace(QStringLiteral("@blob\\b"), QStringLiteral("BLOB"));
        replace(QStringLiteral("@memo\\b"), QStringLiteral("TEXT"));
        replace(QStringLiteral("@int\\b"), QStringLiteral("INTEGER"));
        replace(QStringLiteral("@bigint\\b"), QStringLiteral("INTEGER"));
        // A STRICT table accepts only the column types INTEGER, REAL, TEXT, BLOB and ANY, which is
        // why every SQLite mapping above ends in one of them.
        replace(QStringLiteral("\\s*@end"), QStringLiteral("\n) STRICT"));
    }
    // Statements of the other back end are removed before the row macros expand, so a macro inside
    // a dropped statement is never expanded; @ci runs last, over the SQL the dialect produced as
    // well.
    return ExpandCaseInsensitive(ExpandRowMacros(KeepStatementsOf(out, pg), providerKind), pg);
}

QString CSchema::Script(const QString& name, int providerKind)
{
    return Expand(ReadResource(name), providerKind);
}

// The scripts are built in, so their names are read once.
QStringList CSchema::TableNames()
{
    // The local static is built once, on the first call, and C++ makes that initialization
    // thread-safe; the names come from the raw script as written after CREATE, not from its
    // expanded form.
    static const QStringList names =
        NamesIn(ReadResource(QStringLiteral("tables")), {QLatin1StringView("TABLE")});
    return names;
}

QStringList CSchema::LaterTables()
{
    // These are tables Update may create instead of require: a database that lacks only these
    // still counts as complete.
    return {QStringLiteral("tblWriteMark")};
}

QStringList CSchema::ViewNames()
{
    static const QStringList names =
        NamesIn(ReadResource(QStringLiteral("views")), {QLatin1StringView("VIEW")});
    return names;
}

QStringList CSchema::IndexNames()
{
    // Indexes are read from the tables script, plain and unique alike.
    static const QStringList names =
        NamesIn(ReadResource(QStringLiteral("tables")),
                {QLatin1StringView("INDEX"), QLatin1StringView("UNIQUE INDEX")});
    return names;
}

QStringList CSchema::ProcedureNames()
{
    // Procedures exist only on PostgreSQL, so their names come from its script alone.
    static const QStringList names = NamesIn(ReadResource(QStringLiteral("procedures-postgres")),
                                             {QLatin1StringView("FUNCTION")});
    return names;
}

bool CSchema::Exists(CDBConnection& connection, const QString& name)
{
    const bool pg = connection.Dialect().IsPostgres();
    // PostgreSQL folds unquoted names to lower case, so the name is lowered before the compare,
    // while SQLite compares with NOCASE. information_schema.tables lists views as well as tables,
    // in line with the two types of the SQLite query.
    const QString sql =
        pg ? QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = "
                            "current_schema() AND table_name = lower(?)")
           : QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') AND "
                            "name = ? COLLATE NOCASE");
    CQueryResult result;
    // No error is passed on, so a failed query counts as absent: only a returned row proves the
    // object exists.
    return CSqlExecutor::RunNative(connection, sql, {name}, &result, nullptr) && result.rows > 0;
}

QStringList CSchema::PresentTables(CDBConnection& connection, CDbError* error)
{
    const QString sql =
        connection.Dialect().IsPostgres()
            ? QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                             "table_schema = current_schema() AND table_type = 'BASE TABLE'")
            : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'");
    CQueryResult result;
    QStringList present;
    // When the query fails the list comes back empty, and `error` says why.
    if (!CSqlExecutor::RunNative(connection, sql, {}, &result, error))
        return present;
    QStringList found;
    for (int row = 0; row < result.rows; ++row)
        found << result.Value(row, 0).toString();
    // Tables the scripts do not name are ignored; those found come back in the scripts' order and
    // spelling, whatever case the catalog uses.
    for (const QString& table : TableNames())
        if (found.contains(table, Qt::CaseInsensitive))
            present << table;
    return present;
}

QStringList CSchema::Missing(CDBConnection& connection)
{
    QStringList missing;
    // Each name costs one query, and a failed query counts its object as missing.
    for (const QString& name : TableNames() + ViewNames())
        if (!Exists(connection, name))
            missing << name;
    // Functions are checked only on PostgreSQL, by lower-cased name in the current schema, so any
    // overload with that name counts as present.
    if (connection.Dialect().IsPostgres()) {
        for (const QString& name : ProcedureNames()) {
            CQueryResult result;
            if (!CSqlExecutor::RunNative(
                    connection,
                    QStringLiteral("SELECT 1 FROM pg_proc p JOIN pg_namespace n "
                                   "ON n.oid = p.pronamespace WHERE n.nspname = "
                                   "current_schema() AND p.proname = lower(?)"),
                    {name}, &result, nullptr) ||
                result.rows == 0)
                missing << name;
        }
    }
    return missing;
}

bool CSchema::Create(CDBConnection& connection, QString* error)
{
    const int kind = connection.ProviderKind();
    if (!connection.IsConnected() || (kind != kProviderSqlite && kind != kProviderPostgres)) {
        *error = QStringLiteral("No database is open to create the tables in.");
        return false;
    }
    QStringList present;
    for (const QString& name : TableNames() + ViewNames())
        if (Exists(connection, name))
            present << name;
    // Any existing table or view stops Create, and all of them are named in the message, so Create
    // never runs over an existing database.
    if (!present.isEmpty()) {
        *error =
            QStringLiteral("The database already holds Kelvane tables (%1); nothing was changed.")
                .arg(present.join(QStringLiteral(", ")));
        return false;
    }
    QStringList scripts;
    // The CITEXT type that @name and @ci produce comes from this extension, so it must exist
    // before the tables.
    if (kind == kProviderPostgres)
        scripts << QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext");
    // The scripts go in order of dependence: tables, views over them, procedures, seed rows, and
    // the revisions last.
    scripts << Script(QStringLiteral("tables"), kind) << Script(QStringLiteral("views"), kind);
    if (kind == kProviderPostgres)
        scripts << Script(QStringLiteral("procedures-postgres"), kind);
    scripts << Script(QStringLiteral("seed"), kind) << Script(QStringLiteral("revisions"), kind);

    // All scripts share one transaction, so on failure the database is left as it was.
    return RunAll(connection, scripts, QStringLiteral("Cannot create the database: %1"), error);
}

bool CSchema::Update(CDBConnection& connection, QString* error)
{
    const int kind = connection.ProviderKind();
    if (!connection.IsConnected() || (kind != kProviderSqlite && kind != kProviderPostgres)) {
        *error = QStringLiteral("No database is open to update.");
        return false;
    }
    // The tables make it a Kelvane database; queries and procedures an
    // earlier version lacked are what the update adds.
    QStringList missing;
    QStringList later;
    // A table missing from the database is tolerated only when LaterTables names it; it is then
    // created below.
    for (const QString& name : TableNames())
        if (!Exists(connection, name))
            (LaterTables().contains(name) ? later : missing) << name;
    if (!missing.isEmpty()) {
        *error = QStringLiteral("This is no complete Kelvane database (it lacks %1); nothing was "
                                "changed.")
                     .arg(missing.join(QStringLiteral(", ")));
        return false;
    }
    QStringList statements;
    const QString tables = Script(QStringLiteral("tables"), kind);
    for (const QString& table : std::as_const(later)) {
        // Each later table's own CREATE TABLE statement is cut out of the expanded tables script,
        // up to its semicolon.
        const QRegularExpression create(QStringLiteral("CREATE TABLE %1 [^;]+;").arg(table));
        statements << create.match(tables).captured(0);
    }
    // Every index in the script is re-issued with IF NOT EXISTS, so those already present stay and
    // only new ones are made. Example: "CREATE UNIQUE INDEX ixA ON t (a);" becomes "CREATE UNIQUE
    // INDEX IF NOT EXISTS ixA ON t (a);".
    const QRegularExpression index(QStringLiteral("CREATE (UNIQUE )?INDEX (\\w+) ON [^;]+;"));
    for (auto it = index.globalMatch(tables); it.hasNext();) {
        QString statement = it.next().captured(0);
        statement.replace(QRegularExpression(QStringLiteral("INDEX (\\w+) ON")),
                          QStringLiteral("INDEX IF NOT EXISTS \\1 ON"));
        statements << statement;
    }
    // Later views may read earlier ones: dropped last to first.
    const QStringList views = ViewNames();
    for (auto it = views.crbegin(); it != views.crend(); ++it)
        statements << QStringLiteral("DROP VIEW IF EXISTS %1;").arg(*it);
    // The full views script then recreates every view in its current form, earlier ones first.
    statements << Script(QStringLiteral("views"), kind);
    if (kind == kProviderPostgres) {
        // Each procedure in its current form; none changes its result type,
        // so replacing keeps whatever else refers to it.
        QString procedures = Script(QStringLiteral("procedures-postgres"), kind);
        // CREATE OR REPLACE only replaces a function with the same argument types, and one whose
        // parameter list changed would be created beside the old one. That is why the old
        // signatures are dropped explicitly, ahead of the procedures script in the list.
        procedures.replace(QRegularExpression(QStringLiteral("\\bCREATE FUNCTION\\b")),
                           QStringLiteral("CREATE OR REPLACE FUNCTION"));
        // The time-sheet procedures of before 2.22 took no write mark.
        for (const char* name : {"sp_TimeSheetInsert", "sp_TimeSheetUpdate"})
            statements << QStringLiteral("DROP FUNCTION IF EXISTS %1(integer, integer, integer, "
                                         "timestamp, timestamp, timestamp, real, integer, text, "
                                         "numeric, integer, integer, integer, integer, integer);")
                              .arg(QLatin1String(name));
        statements << procedures;
    }
    // Last, so a database carries the revision only once all of it is there.
    statements << Script(QStringLiteral("revisions"), kind);

    // Every statement shares one transaction, so a failure leaves the database as it was.
    return RunAll(connection, statements, QStringLiteral("Cannot update the database: %1"), error);
}

bool CSchema::AddFirstRows(CDBConnection& connection, QString* fullName, QString* error,
                           QString* note)
{
    QString login;
    // Fills the login and the full name of the desktop account, as GetDesktopUser reports them.
    GetDesktopUser(login, *fullName);
    // A name is only shown: cut to what its column holds (the caller keeps
    // the same as the default user).
    constexpr int kFullNameWidth = 50;
    // Counting code points rather than UTF-16 units means a cut never splits a surrogate pair: a
    // 60-character name keeps its first 50.
    const QList<uint> name = fullName->toUcs4();
    if (name.size() > kFullNameWidth)
        *fullName =
            QString::fromUcs4(reinterpret_cast<const char32_t*>(name.constData()), kFullNameWidth);
    // Never cut to fit: two logins alike in their first characters would
    // sign on as each other.
    QVariant logonName = login;
    // The person at the desktop signs on by login name, without a password.
    int signOn = 3;
    // The login is counted in code points as well; when it exceeds kLogonNameWidth, the logon name
    // is stored as NULL.
    if (login.toUcs4().size() > kLogonNameWidth) {
        // Nobody can be told by login: everybody picks a name.
        logonName = QVariant();
        signOn = 0;
        if (note)
            *note = QStringLiteral("The login name \"%1\" is longer than the %2 characters a "
                                   "logon name may have, so it was not stored, and nobody can be "
                                   "signed on by login name: the database signs everybody on "
                                   "without a password (requirePwd 0), %3 by name. Before "
                                   "colleagues use it, give each employee a password "
                                   "and set requirePwd to 2, as the README shows. To sign on by "
                                   "login name instead, make the database from a login of at "
                                   "most %2 characters.")
                        .arg(login)
                        .arg(kLogonNameWidth)
                        .arg(*fullName);
    }
    // The order of the steps matters because each later INSERT finds the project, then its order
    // book, by the name 'General'. The full name splits at its first space: "Alpha Beta Gamma"
    // gives FirstName "Alpha" and LastName "Beta Gamma", and a single word gives an empty
    // LastName.
    const struct {
        QString sql;
        QVariantList values;
    } steps[] = {
        {QStringLiteral("UPDATE tblProperty SET intValue = ? WHERE PropertyName = 'requirePwd'"),
         {signOn}},
        // The first window comes up after 2 s, not 10.
        {QStringLiteral("INSERT INTO tblProperty (PropertyName, intValue) VALUES (?, 1)"),
         {QString::fromLatin1(kQuickStartProperty)}},
        {QStringLiteral("INSERT INTO tblFinEmployee (FirstName, LastName, EmpFullName, "
                        "NTUserName, IsCurrent, DeptID, SecLevel, HourRateFactor) "
                        "VALUES (?, ?, ?, ?, 1, 1, 1, 1)"),
         {fullName->section(QLatin1Char(' '), 0, 0), fullName->section(QLatin1Char(' '), 1),
          *fullName, logonName}},
        {QStringLiteral("INSERT INTO tblProject (ProjName, ProjState, UseTeamCheck, ProjColour, "
                        "CompanyID) VALUES ('General', 2, 0, 14120960, 1)"),
         {}},
        {QStringLiteral("INSERT INTO tblProjectOrderBook (OrderCode, Description, ProjID, "
                        "IsDefault, IsDone, OrderHourRate) "
                        "SELECT 'GEN', 'General work', ProjID, 1, 0, 0 FROM tblProject "
                        "WHERE ProjName = 'General'"),
         {}},
        {QStringLiteral("INSERT INTO tblProjectTask (Task, ProjID, OrderID, State, "
                        "DefaultWorkTypeID, TaskOrder) "
                        "SELECT 'General', o.ProjID, o.OrderID, 2, 1, '1' "
                        "FROM tblProjectOrderBook o JOIN tblProject p ON p.ProjID = o.ProjID "
                        "WHERE p.ProjName = 'General'"),
         {}},
    };
    // The first failing step ends the loop with its error, and the steps before it are not undone
    // here.
    for (const auto& step : steps) {
        CDbError dbError;
        if (!CSqlExecutor::RunNative(connection, step.sql, step.values, nullptr, &dbError)) {
            *error = dbError.description;
            return false;
        }
    }
    return true;
}
