// Long random runs of a user's editing through the real records windows (the
// comments list and its edit dialog, the contacts window with its person and
// company dialogs, the change-request list with the edit dialog's pages, the
// project tasks dialog), with a second client writing between the steps and
// while a dialog is open on some seeds. After every step the rows must equal
// a small model, and what the user is told must name the true reason; a
// failing run is cut down to the few steps that still fail.
#include "tests/records/RecordsModel.h"
#include "app/DummyDlg.h"
#include "records/ChgRqstDlg.h"
#include "records/ChgRstTeamDlg.h"
#include "records/CmtViewDlg.h"
#include "records/CommentDlg.h"
#include "records/CompanyEditDlg.h"
#include "records/ContactDetailsDlg.h"
#include "records/ContactDlg.h"
#include "records/ProjectTasksDlg.h"
#include "records/TabCRViewFullD.h"
#include "records/TabCRViewItems.h"
#include "records/TabCRViewStatus.h"
#include "records/TabCRViewTeam.h"
#include "records/ViewChgRqst.h"
#include "tests/records/HubWindowFixture.h"
#include "tests/support/FacadeFixture.h"
#include "tests/support/RandomRuns.h"
#include "tests/support/ScriptedModals.h"
#include "tests/support/SeedRows.h"
#include "tests/support/Waiting.h"
#include "ui/MyTreeCtrl.h"
#include "ui/ResourceIds.h"
#include "ui/RichTextCtrl.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>

#include <memory>
#include <optional>
#include <random>

using namespace RecordsModel;

namespace {

// A step: the user's action in a window, or another client's write.
struct Step {
    // The order of the enum matches the whats table in Text(). Edit opens the kind's dialog. Done
    // and Delete act from a list window, except that a task's Delete also goes through its dialog.
    // Other is the second client's write, made straight in SQL by Write().
    enum What { Edit, Done, Delete, Other } what = Other;
    // The kind indexes the per-kind tables below (deletes, keys, names), which put Company in the
    // third slot.
    int kind = Comment;
    // Handles 0 to 2 are the rows Reset writes; a person added again gets a later one. Run() finds
    // no row under -1 and returns false, so the step is dropped.
    int handle = -1; // none: a step not to be taken
    // Edit and Other: the field set to the value; a child list toggles the
    // value ("-" takes the first action the dialog lists, "+x" adds x).
    // Other: "delete" deletes the row.
    QString field;
    // Numbers such as priority, hours, order and team are kept as their decimal text, for example
    // "3", because that is how Read() reports stored rows.
    QString value;
    // Another client's write while the dialog is open.
    std::shared_ptr<Step> inside;

    // Used by Numbered() to print the shortest failing steps.
    QString Text() const
    {
        // Indexed by what, so the order must follow the enum.
        static const char* const whats[] = {"edit", "done", "delete", "another client:"};
        // The first arg() fills %1 and %2 and the second fills %3, giving for example "delete
        // <kind name> 2".
        QString text =
            QStringLiteral("%1 %2 %3").arg(QLatin1String(whats[what]), KindName(kind)).arg(handle);
        if (!field.isEmpty())
            text += QStringLiteral(" %1 %2").arg(field, value);
        if (inside)
            text += QStringLiteral(" (while open: %1)").arg(inside->Text());
        return text;
    }
};

// Runs against the database fixture with a Windows connection. Each seed in the test starts from
// Reset(), and the model in m_model is checked against Read() after every step.
class RecordsModelTest : public FacadeDbTest {
protected:
    RecordsModelTest()
        : FacadeDbTest(Connect::ByWindows)
    {}

    // Seeds what every run shares: two employees, the companies and projects, two order books, the
    // Acme key and the business types. It also registers the hub's windows, which OpenWindows()
    // relies on.
    void SetUp() override
    {
        FacadeDbTest::SetUp();
        // A skipped backend or a failed base setup leaves nothing to seed.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Employees 1 and 2 are the only team values Value() and the team dialog script use.
        Exec(QStringLiteral("INSERT INTO tblFinEmployee (EmpID, EmpFullName, NTUserName, DeptID, "
                            "IsCurrent) VALUES (1, 'Ann Lee', 'ann', 1, 1), (2, 'Bob Hill', "
                            "'bob', 1, 1)"));
        // The shared seeding writes through this fixture's Exec.
        SeedCompaniesAndProjects(
            [this](const QString& sql, const QVariantList& values) { Exec(sql, values); });
        // The four bound values are IsDefault and IsDone for each book: only book 1 is default and
        // neither is done. Order values "1" and "2" stand for B-100 and B-200 in the task dialog
        // script.
        Exec(QStringLiteral("INSERT INTO tblProjectOrderBook (OrderID, OrderCode, ProjID, "
                            "IsDefault, IsDone, OrderHourRate) VALUES (1, 'B-100', 1, ?, ?, 80), "
                            "(2, 'B-200', 1, ?, ?, 90)"),
             {true, false, false, false});
        // Acme's key scopes the person, company and business-type rows that the test reads and
        // writes.
        m_acme = Query(QStringLiteral("SELECT CompanyID FROM tblAddrCompany WHERE CompanyName = "
                                      "'Acme'"))
                     .Value(0, 0)
                     .toInt();
        // The type ids are kept as sorted text. Reset links only the first one, and links steps
        // pick among all of them.
        const CQueryResult types =
            Query(QStringLiteral("SELECT BusinessTypeID FROM tlkpAddrBusinessType ORDER BY 1"));
        for (int r = 0; r < types.rows; ++r)
            m_types << types.Value(r, 0).toString();
        // The option names employee 1 as seeded above.
        Option("USER/DefUserName", QStringLiteral("Ann Lee"));
        UseShortFormats();
        // OnCommand(ID_TASKS) and OnCommand(ID_CHANGE_REQUESTS) on a hub build these windows, with
        // the hub as parent and m_db as the database.
        RegisterHubWindow(ID_TASKS, [this](CDummyDlg& hub) -> IHubWindow* {
            return new CCommentDlg(&hub, m_db, &hub);
        });
        RegisterHubWindow(ID_CHANGE_REQUESTS, [this](CDummyDlg& hub) -> IHubWindow* {
            return new CChgRqstDlg(&hub, m_db, &hub);
        });
    }
    // The windows are built on m_db, so they are closed before the registrations and the base
    // fixture go.
    void TearDown() override
    {
        // Closes before unregistering, so no hub window outlives its factory.
        CloseWindows();
        UnregisterHubWindow(ID_TASKS);
        UnregisterHubWindow(ID_CHANGE_REQUESTS);
        FacadeDbTest::TearDown();
    }

    // ---- The rows and the windows ---------------------------------------------------------

    // Three rows of each kind, written afresh, and the windows opened on them.
    void Reset()
    {
        // A dialog while the windows are set up is answered, and fails the
        // first step.
        m_modals.emplace();
        // The windows go before their rows are deleted, so none of them reads rows mid-reset.
        CloseWindows();
        // Action and team rows are deleted before tblChgReq, children before their parent;
        // business types are cleared for every company.
        for (const char* table : {"tblProjectComment", "tblChgReqAction", "tblChgReqTeam",
                                  "tblChgReq", "tblProjectTask", "tblAddrBusinessType"})
            Exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        // Only Acme's people are deleted, because Read() looks only at Acme's.
        Exec(QStringLiteral("DELETE FROM tblAddrPerson WHERE CompanyID = ?"), {m_acme});
        // Puts the company's fields back to the values the company model row below holds.
        Exec(QStringLiteral("UPDATE tblAddrCompany SET Phone = '09 555', WWWpage = "
                            "'www.acme.example' WHERE CompanyID = ?"),
             {m_acme});
        Exec(QStringLiteral("INSERT INTO tblAddrBusinessType (CompanyID, BusinessTypeID) VALUES "
                            "(?, ?)"),
             {m_acme, m_types.first().toInt()});
        // Handles restart at 0 to 2 for each kind, and m_nextHandle at 3 so a person added again
        // never reuses one.
        m_model = {};
        m_ids = {};
        m_nextHandle = 3;
        for (int h = 0; h < 3; ++h) {
            const QString n = QString::number(h);
            Exec(QStringLiteral("INSERT INTO tblProjectComment (ProjID, EmpID, CompanyID, "
                                "ProjectComment, CommentDate, Priority, ContactName, CommentType, "
                                "Reference) VALUES (1, 1, ?, ?, ?, 2, 'Jane Roe', 'ToDo', ?)"),
                 {m_acme, QStringLiteral("Comment ") + n, QVariant::fromValue(Day(2 + h, 9)),
                  QStringLiteral("R-") + n});
            Exec(QStringLiteral("INSERT INTO tblAddrPerson (CompanyID, FirstName, LastName, "
                                "FullName, PeopleInternetID, PeopleDDSPhone, PeopleMobilePhone) "
                                "VALUES (?, ?, 'Kahu', ?, ?, ?, ?)"),
                 {m_acme, QStringLiteral("P") + n, QStringLiteral("P%1 Kahu").arg(n),
                  QStringLiteral("p%1@acme.example").arg(n), QStringLiteral("09 ") + n,
                  QStringLiteral("021 ") + n});
            Exec(QStringLiteral("INSERT INTO tblChgReq (ProjID, EmpID, CompanyID, Contact, "
                                "Reference, Item, DateCreated, StatusID, Priority, FullDetail, "
                                "TeamList) VALUES (1, 1, ?, 'Jane Roe', ?, ?, ?, 1, 2, ?, '')"),
                 {m_acme, QStringLiteral("CR-") + n, QStringLiteral("Item ") + n,
                  QVariant::fromValue(Day(2 + h, 10)), QStringLiteral("Details ") + n});
            Exec(QStringLiteral("INSERT INTO tblProjectTask (Task, ProjID, State, EstHours, "
                                "ActHours, Comment, OrderID, PercentComplete) VALUES (?, 1, 2, "
                                "10, 0, ?, 1, 0)"),
                 {QStringLiteral("Task ") + n, QStringLiteral("Task ") + n});
            // The keys must be the names Fields(kind) returns, because Read() fills stored rows
            // under those names for Diff to compare.
            Row comment;
            comment.fields = {{"priority", "2"},
                              {"contact", "Jane Roe"},
                              {"reference", "R-" + n},
                              {"type", "ToDo"}};
            m_model[Comment][h] = comment;
            Row person;
            person.fields = {
                {"email", "p" + n + "@acme.example"}, {"phone", "09 " + n}, {"mobile", "021 " + n}};
            m_model[Person][h] = person;
            Row request;
            request.fields = {{"priority", "2"},
                              {"reference", "CR-" + n},
                              {"completed", "0"},
                              {"details", "Details " + n}};
            // The single action "a<h>" is written below, once the request keys are known; the team
            // starts empty, matching TeamList ''.
            request.children = {{"actions", {"a" + n}}, {"team", {}}};
            m_model[Request][h] = request;
            Row task;
            task.fields = {{"hours", "10"}, {"details", "Task " + n}, {"order", "1"}};
            m_model[Task][h] = task;
        }
        // There is one company row, handle 0, whose links hold the business type inserted above.
        Row company;
        company.fields = {{"phone", "09 555"}, {"web", "www.acme.example"}};
        company.children = {{"links", {m_types.first()}}};
        m_model[Company][0] = company;
        // Maps the r-th smallest key to handle r, since the rows were written in h order. Every
        // query takes m_acme as its one parameter.
        const auto ids = [this](int kind, const QString& sql) {
            const CQueryResult rows = Query(sql, {m_acme});
            for (int r = 0; r < rows.rows; ++r)
                m_ids[kind][r] = rows.Value(r, 0).toInt();
        };
        ids(Comment, QStringLiteral("SELECT CommentID FROM tblProjectComment WHERE CompanyID = ? "
                                    "ORDER BY 1"));
        ids(Person, QStringLiteral("SELECT PersonID FROM tblAddrPerson WHERE CompanyID = ? "
                                   "ORDER BY 1"));
        ids(Request,
            QStringLiteral("SELECT ChgReqID FROM tblChgReq WHERE CompanyID = ? ORDER BY 1"));
        // Tasks are not kept per company; "? > 0" takes the parameter as an always-true test,
        // since m_acme is a real key.
        ids(Task, QStringLiteral("SELECT TaskID FROM tblProjectTask WHERE ProjID = 1 AND ? > 0 "
                                 "ORDER BY 1"));
        m_ids[Company][0] = m_acme;
        // Each request gets one action by employee 1, with text "a<h>" as the model row already
        // says.
        for (int h = 0; h < 3; ++h)
            Exec(QStringLiteral("INSERT INTO tblChgReqAction (ChgReqID, Comment, EmpID, "
                                "StatusID, DateAssigned) VALUES (?, ?, 1, 1, ?)"),
                 {m_ids[Request][h], QStringLiteral("a%1").arg(h), QVariant::fromValue(Day(2))});
        // The windows have just read these rows, so the lists show exactly the model.
        OpenWindows();
        m_listed = m_model;
        // Setup messages are cleared here; only setup dialogs remain for the first Late() to
        // report.
        CRecordingMessages::Current().Clear();
        m_judged = {};
    }
    // Sets every filter wide, so each list shows all rows and m_listed can start equal to the
    // model. An ASSERT failure returns from here early.
    void OpenWindows()
    {
        m_hub = std::make_unique<CDummyDlg>(&m_db);
        m_hub->OnCommand(ID_TASKS);
        // The cast checks that the hub built the window registered in SetUp().
        m_comments = dynamic_cast<CCommentDlg*>(m_hub->Window(ID_TASKS));
        ASSERT_NE(m_comments, nullptr);
        for (const auto& [id, text] : {std::pair{int(CCommentDlg::kIdUser), "All"},
                                       std::pair{int(CCommentDlg::kIdType), "All"}})
            Choose(m_comments, id, QLatin1String(text));
        m_hub->OnCommand(ID_CHANGE_REQUESTS);
        m_requests = dynamic_cast<CChgRqstDlg*>(m_hub->Window(ID_CHANGE_REQUESTS));
        ASSERT_NE(m_requests, nullptr);
        Choose(m_requests, CChgRqstDlg::kIdTeamMember, QStringLiteral("Any"));
        Choose(m_requests, CChgRqstDlg::kIdAuthority, QStringLiteral("Any"));
        // Open-only is turned off so a request stays listed after it is completed.
        if (m_requests->Control<QCheckBox>(CChgRqstDlg::kIdOpenOnly)->isChecked())
            m_requests->Control<QCheckBox>(CChgRqstDlg::kIdOpenOnly)->click();
        // The contacts window is created on the hub but owned here.
        m_contacts = std::make_unique<CContactDlg>(m_hub.get(), m_db);
        ASSERT_TRUE(m_contacts->Create());
        // Selecting Acme makes the contacts list show Acme's people, which the assert confirms.
        m_contacts->Tree()->setCurrentItem(m_contacts->Tree()->FindItemByText("Acme"));
        ASSERT_EQ(m_contacts->CompanyId(), m_acme);
    }
    // Closes everything the windows own before rows or the database change.
    void CloseWindows()
    {
        // The contacts window goes before the hub it was created on.
        m_contacts.reset();
        m_hub.reset();
        // Objects queued for deferred deletion are destroyed now, not at some later event pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Both windows came from the hub, so their pointers are cleared with it.
        m_comments = nullptr;
        m_requests = nullptr;
    }
    // Picks a combo entry by its text and then sends the control's command, so the window reacts
    // as it would to the user's choice. Text that is not found gives index -1.
    template <typename Window>
    static void Choose(Window* window, int id, const QString& text)
    {
        auto* combo = window->template Control<QComboBox>(id);
        combo->setCurrentIndex(combo->findText(text));
        window->OnCommand(id);
    }

    // The rows as stored, by handle; a row of no handle has its key negated.
    Rows Read()
    {
        // Collects every stored row of each kind under its handle, in the same shape as the model.
        Rows rows;
        // A key no handle maps to comes back negated. For example, an unmapped key 57 is filed
        // under -57, so a row the test never made shows up in Diff.
        const auto handleOf = [this](int kind, int id) {
            for (const auto& [handle, key] : m_ids[kind])
                if (key == id)
                    return handle;
            return -id;
        };
        // Floating values go through QString::number, so a stored 10.0 reads "10", as the model
        // writes it.
        const auto text = [](const QVariant& v) {
            return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
                       ? QString::number(v.toDouble())
                       : v.toString();
        };
        // Column 0 is the key, and the later columns map by position onto names. Every child list
        // is created even when empty, as the model rows have them.
        const auto fill = [&](int kind, const QString& sql, const QStringList& names) {
            const CQueryResult result = Query(sql, {m_acme});
            for (int r = 0; r < result.rows; ++r) {
                // Two stored keys that both miss the map land on distinct negative handles and
                // never merge.
                Row& row = rows[kind][handleOf(kind, result.Value(r, 0).toInt())];
                for (int c = 0; c < names.size(); ++c)
                    row.fields[names.at(c)] = text(result.Value(r, c + 1));
                for (const QString& child : Children(kind))
                    row.children[child];
            }
        };
        // Comments, requests and tasks are read table-wide; "? > 0" only takes the parameter.
        fill(Comment,
             QStringLiteral("SELECT CommentID, Priority, ContactName, Reference, CommentType FROM "
                            "tblProjectComment WHERE ? > 0"),
             Fields(Comment));
        fill(Person,
             QStringLiteral("SELECT PersonID, PeopleInternetID, PeopleDDSPhone, PeopleMobilePhone "
                            "FROM tblAddrPerson WHERE CompanyID = ?"),
             Fields(Person));
        fill(Company,
             QStringLiteral("SELECT CompanyID, Phone, WWWpage FROM tblAddrCompany WHERE CompanyID "
                            "= ?"),
             Fields(Company));
        // The CASE turns DateCompleted into "0" or "1", the same value Write() stores for
        // completed.
        fill(Request,
             QStringLiteral("SELECT ChgReqID, Priority, Reference, CASE WHEN DateCompleted IS NULL "
                            "THEN 0 ELSE 1 END, FullDetail FROM tblChgReq WHERE ? > 0"),
             Fields(Request));
        fill(Task,
             QStringLiteral("SELECT TaskID, EstHours, Comment, OrderID FROM tblProjectTask WHERE ? "
                            "> 0"),
             Fields(Task));
        // Appends each child row's second column to its parent's list; EmpID reads back as "1" or
        // "2", like the team values.
        const auto children = [&](int kind, const QString& child, const QString& sql) {
            const CQueryResult result = Query(sql, {m_acme});
            for (int r = 0; r < result.rows; ++r)
                rows[kind][handleOf(kind, result.Value(r, 0).toInt())].children[child]
                    << result.Value(r, 1).toString();
        };
        children(Request, QStringLiteral("actions"),
                 QStringLiteral("SELECT ChgReqID, Comment FROM tblChgReqAction WHERE ? > 0"));
        children(Request, QStringLiteral("team"),
                 QStringLiteral("SELECT ChgReqID, EmpID FROM tblChgReqTeam WHERE ? > 0"));
        children(Company, QStringLiteral("links"),
                 QStringLiteral("SELECT CompanyID, BusinessTypeID FROM tblAddrBusinessType WHERE "
                                "CompanyID = ?"));
        // Lists are sorted because Add() keeps the model's lists sorted and the order of the SQL
        // results is not fixed.
        for (auto& [kind, byHandle] : rows)
            for (auto& [handle, row] : byHandle)
                for (auto& [child, list] : row.children)
                    list.sort();
        return rows;
    }

    // ---- Another client ----------------------------------------------------------------

    // Its write, to the rows and to the model; false when the row is gone.
    bool Write(const Step& s)
    {
        // A row the model no longer has is not written and the caller gets false. When the write
        // runs inside an open dialog that false is dropped.
        if (!m_model[s.kind].count(s.handle))
            return false;
        Row& row = m_model[s.kind][s.handle];
        const QVariant id = m_ids[s.kind][s.handle];
        // Companies are never deleted (OtherWrite skips them), so the empty company entry is never
        // used.
        if (s.field == QLatin1String("delete")) {
            static const char* const deletes[][2] = {{"tblProjectComment", "CommentID"},
                                                     {"tblAddrPerson", "PersonID"},
                                                     {"", ""},
                                                     {"tblChgReq", "ChgReqID"},
                                                     {"tblProjectTask", "TaskID"}};
            // A request's action and team rows go first, so no child row is left pointing at a
            // deleted request.
            if (s.kind == Request)
                for (const char* table : {"tblChgReqAction", "tblChgReqTeam"})
                    Exec(QStringLiteral("DELETE FROM %1 WHERE ChgReqID = ?")
                             .arg(QLatin1String(table)),
                         {id});
            Exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                     .arg(QLatin1String(deletes[s.kind][0]), QLatin1String(deletes[s.kind][1])),
                 {id});
            m_model[s.kind].erase(s.handle);
            return true;
        }
        // The other client's action is written as employee 2's; values from Value() with "o" are
        // unique, so the model list gains one entry.
        if (s.field == QLatin1String("actions")) {
            Exec(QStringLiteral("INSERT INTO tblChgReqAction (ChgReqID, Comment, EmpID, StatusID, "
                                "DateAssigned) VALUES (?, ?, 2, 1, ?)"),
                 {id, s.value, QVariant::fromValue(Day(8))});
            Add(row.children["actions"], s.value);
        } else if (s.field == QLatin1String("team") || s.field == QLatin1String("links")) {
            QStringList& list = row.children[s.field];
            const bool in = list.contains(s.value);
            const QString sql =
                s.field == QLatin1String("team")
                    ? (in ? QStringLiteral(
                                "DELETE FROM tblChgReqTeam WHERE ChgReqID = ? AND EmpID = ?")
                          : QStringLiteral(
                                "INSERT INTO tblChgReqTeam (ChgReqID, EmpID) VALUES (?, ?)"))
                    : (in ? QStringLiteral("DELETE FROM tblAddrBusinessType WHERE CompanyID = ? "
                                           "AND BusinessTypeID = ?")
                          : QStringLiteral("INSERT INTO tblAddrBusinessType (CompanyID, "
                                           "BusinessTypeID) VALUES (?, ?)"));
            // Employee ids and business type ids are bound as integers.
            Exec(sql, {id, s.value.toInt()});
            if (in)
                list.removeAll(s.value);
            else
                Add(list, s.value);
        } else if (s.kind == Request && s.field == QLatin1String("completed")) {
            Exec(QStringLiteral("UPDATE tblChgReq SET StatusID = ?, DateCompleted = ? WHERE "
                                "ChgReqID = ?"),
                 {s.value == QLatin1String("1") ? 7 : 6,
                  s.value == QLatin1String("1") ? QVariant::fromValue(Day(9)) : QVariant(), id});
            row.fields[s.field] = s.value;
        } else {
            // Each pair names the table and column for one UPDATE pattern. at() throws for a pair
            // not listed, so child lists and completed must be handled above.
            static const std::map<std::pair<int, QString>, QString> columns = {
                {{Comment, "priority"}, "tblProjectComment SET Priority"},
                {{Comment, "contact"}, "tblProjectComment SET ContactName"},
                {{Comment, "reference"}, "tblProjectComment SET Reference"},
                {{Comment, "type"}, "tblProjectComment SET CommentType"},
                {{Person, "email"}, "tblAddrPerson SET PeopleInternetID"},
                {{Person, "phone"}, "tblAddrPerson SET PeopleDDSPhone"},
                {{Person, "mobile"}, "tblAddrPerson SET PeopleMobilePhone"},
                {{Company, "phone"}, "tblAddrCompany SET Phone"},
                {{Company, "web"}, "tblAddrCompany SET WWWpage"},
                {{Request, "priority"}, "tblChgReq SET Priority"},
                {{Request, "reference"}, "tblChgReq SET Reference"},
                {{Request, "details"}, "tblChgReq SET FullDetail"},
                {{Task, "hours"}, "tblProjectTask SET EstHours"},
                {{Task, "details"}, "tblProjectTask SET Comment"},
                {{Task, "order"}, "tblProjectTask SET OrderID"}};
            // Indexed by kind, like deletes in the delete branch.
            static const char* const keys[] = {"CommentID", "PersonID", "CompanyID", "ChgReqID",
                                               "TaskID"};
            // These fields go to numeric columns, so they are bound as int and read back as their
            // decimal text.
            const bool number = s.field == QLatin1String("priority") ||
                                s.field == QLatin1String("hours") ||
                                s.field == QLatin1String("order");
            Exec(QStringLiteral("UPDATE %1 = ? WHERE %2 = ?")
                     .arg(columns.at({s.kind, s.field}), QLatin1String(keys[s.kind])),
                 {number ? QVariant(s.value.toInt()) : QVariant(s.value), id});
            row.fields[s.field] = s.value;
        }
        return true;
    }
    // Keeps a list free of repeats and sorted, the same order Read() gives stored lists.
    static void Add(QStringList& list, const QString& value)
    {
        if (!list.contains(value))
            list << value;
        list.sort();
    }

    // ---- The user ------------------------------------------------------------------------

    // The user's edit of a row as read: a field set (when it differs from
    // what was read), an action added or the first one listed taken away,
    // a team member or business type toggled.
    static void ApplyEdit(Row& row, const Row& read, const Step& s)
    {
        // A field is set only when the user's value differs from what the dialog read. If the user
        // sets priority back to the 2 it read while another client stored 3, the model keeps 3.
        if (row.fields.count(s.field)) {
            if (s.value != read.fields.at(s.field))
                row.fields[s.field] = s.value;
            return;
        }
        // Child lists change relative to what the dialog read, not to the row as now stored.
        QStringList& list = row.children[s.field];
        // "-" removes the first action as read, the one the dialog lists first; with none read,
        // nothing changes.
        if (s.value == QLatin1String("-")) {
            if (!read.children.at(s.field).isEmpty())
                list.removeAll(read.children.at(s.field).first());
        } else if (s.field == QLatin1String("actions")) {
            Add(list, s.value);
        } else if (read.children.at(s.field).contains(s.value)) {
            list.removeAll(s.value);
        } else {
            Add(list, s.value);
        }
    }

    // True when the last message is one Classify counts as Changed. The edit scripts take that as
    // the save being turned down and save once more.
    bool Refused() const
    {
        const QStringList& texts = CRecordingMessages::Current().Texts();
        return !texts.isEmpty() && Classify(texts.last()) == Changed;
    }
    // Another client's write while the dialog is open, when the step has one.
    std::function<void()> Inside(const Step& s)
    {
        // The step is captured by value, so the write runs correctly whenever the dialog script
        // calls it.
        return [this, s] {
            if (s.inside)
                Write(*s.inside);
        };
    }
    // Selects the list's row of a key; a key the list does not show is
    // noted, for the step to fail: the user acts only on rows it shows.
    template <typename Window>
    void SelectKey(Window* window, int count, const std::function<int(int)>& keyAt, int key)
    {
        // Selects the first row whose key matches. If no row matches, the key is kept in
        // m_unlisted and Run() fails the step with "the list does not show".
        for (int r = 0; r < count; ++r) {
            if (keyAt(r) == key) {
                SelectListRow(window->List(), r);
                return;
            }
        }
        m_unlisted << QString::number(key);
    }

    // A dialog's edit of the row, from its window. True when the window
    // read its list again after it.
    bool EditInWindow(const Step& s)
    {
        // Each branch queues scripts that fill the dialog, run the open-dialog write, then save
        // and end. It then drives the window command that opens the dialog. The return value tells
        // Expect whether m_listed must follow the model.
        CScriptedModals& modals = *m_modals;
        const int id = m_ids[s.kind][s.handle];
        const auto inside = Inside(s);
        switch (s.kind) {
        case Comment:
            modals.Then([&](CDialogBase& base) {
                // Priority indexes the combo from 1, so value "3" picks index 2; type is found by
                // its text.
                auto& d = static_cast<CCmtViewDlg&>(base);
                if (s.field == QLatin1String("priority"))
                    d.Control<QComboBox>(CCmtViewDlg::kIdPriority)
                        ->setCurrentIndex(s.value.toInt() - 1);
                else if (s.field == QLatin1String("contact"))
                    d.Control<QComboBox>(CCmtViewDlg::kIdContact)->setEditText(s.value);
                else if (s.field == QLatin1String("reference"))
                    d.Control<QLineEdit>(CCmtViewDlg::kIdReference)->setText(s.value);
                else
                    d.Control<QComboBox>(CCmtViewDlg::kIdStatus)
                        ->setCurrentIndex(
                            d.Control<QComboBox>(CCmtViewDlg::kIdStatus)->findText(s.value));
                // The other client writes after the user's fields are set and before the save, so
                // the save meets a row changed under it.
                inside();
                d.OnCommand(IDOK);
                if (Refused())
                    d.OnCommand(IDOK);
                // The dialog is ended with IDCANCEL once the saves are done.
                return int(IDCANCEL);
            });
            SelectKey(
                m_comments, m_comments->CommentRowCount(),
                [this](int r) { return m_comments->RowAt(r)->CommentID; }, id);
            m_comments->OnCommand(CCommentDlg::kCmdView);
            return true;
        case Person: {
            // Presses the dialog's update button and ends with the code the dialog set.
            const auto update = [](CDialogBase& d) {
                d.OnCommand(CContactDetailsDlg::kIdUpdate);
                return d.EndCode();
            };
            modals.Then([&](CDialogBase& d) {
                static const std::map<QString, int> ids = {
                    {"email", CContactDetailsDlg::kIdEmail},
                    {"phone", CContactDetailsDlg::kIdPhone},
                    {"mobile", CContactDetailsDlg::kIdMobile}};
                // at() throws for a person field outside these three.
                d.Control<QLineEdit>(ids.at(s.field))->setText(s.value);
                inside();
                return update(d);
            });
            // Dialogs() expects the person dialog twice after a refusal, and this second script
            // answers it with a plain update.
            modals.Then(update); // shown again after a refusal
            SelectKey(
                m_contacts.get(), m_contacts->List()->ItemCount(),
                [this](int r) { return m_contacts->Cell(r, CContactDlg::kColId).toInt(); }, id);
            m_contacts->OnCommand(CContactDlg::kCmdEditPerson);
            return true;
        }
        case Company:
            // The company dialog edits the company selected in the tree at open, so no list row is
            // selected.
            modals.Then([&](CDialogBase& d) {
                if (s.field == QLatin1String("links")) {
                    auto* types = d.Control<QListWidget>(CCompanyEditDlg::kIdBusinessTypes);
                    // Toggles the entry whose stored type id equals the value, so the selection
                    // flips like the model's links.
                    for (int r = 0; r < types->count(); ++r)
                        if (types->item(r)->data(Qt::UserRole).toString() == s.value)
                            types->item(r)->setSelected(!types->item(r)->isSelected());
                } else {
                    d.Control<QLineEdit>(s.field == QLatin1String("phone")
                                             ? CCompanyEditDlg::kIdPhone
                                             : CCompanyEditDlg::kIdWeb)
                        ->setText(s.value);
                }
                inside();
                d.OnCommand(IDOK);
                if (Refused())
                    d.OnCommand(IDOK);
                // Ends with the dialog's own code if it set one, else IDCANCEL.
                return d.EndCode() ? d.EndCode() : int(IDCANCEL);
            });
            m_contacts->OnCommand(CContactDlg::kCmdEditCompany);
            return true;
        case Request: {
            // found is set by the script: false when opening already gave a message, which is how
            // a request gone before opening shows.
            bool found = true;
            modals.Then([&](CDialogBase& base) {
                auto& d = static_cast<CViewChgRqst&>(base);
                // The message list is fresh for each step, so any message here came from opening
                // the dialog.
                found = !Refused() && CRecordingMessages::Current().Texts().isEmpty();
                if (s.field == QLatin1String("priority")) {
                    d.Control<QComboBox>(CViewChgRqst::kIdPriority)
                        ->setCurrentIndex(s.value.toInt() - 1);
                } else if (s.field == QLatin1String("reference")) {
                    d.Control<QLineEdit>(CViewChgRqst::kIdReference)->setText(s.value);
                } else if (s.field == QLatin1String("details")) {
                    d.DetailsPage()->Field()->setPlainText(s.value);
                } else if (s.field == QLatin1String("completed")) {
                    // The user's completed value is always "1", so the box is only ever checked.
                    auto* box = d.StatusPage()->findChild<QCheckBox*>(
                        CDialogBase::ControlName(CTabCRViewStatus::kIdCompleted));
                    if (!box->isChecked())
                        box->click();
                } else if (s.field == QLatin1String("actions") && s.value == QLatin1String("-")) {
                    // Selects the first listed action, if any, before Remove, matching ApplyEdit's
                    // "-".
                    auto* list = d.ItemsPage()->findChild<QListWidget*>(
                        CDialogBase::ControlName(CTabCRViewItems::kIdActions));
                    if (list->count() > 0)
                        list->item(0)->setSelected(true);
                    d.OnTipButtonClick(CTabCRViewItems::kIdRemove);
                } else if (s.field == QLatin1String("actions")) {
                    d.ItemsPage()->ActionField()->setPlainText(s.value);
                    d.OnTipButtonClick(CTabCRViewItems::kIdAdd);
                } else if (found) {
                    d.TeamPage()->ChangeTeam();
                }
                inside();
                d.UpdateCRData();
                if (Refused())
                    d.UpdateCRData();
                return int(IDCANCEL);
            });
            // Answers the team dialog that ChangeTeam opens, toggling the member whose id is the
            // value.
            modals.Then([&](CDialogBase& d) { // the team, when it is changed
                auto* team = d.Control<QListWidget>(CChgRstTeamDlg::kIdTeam);
                for (int r = 0; r < team->count(); ++r)
                    if (team->item(r)->data(Qt::UserRole).toString() == s.value)
                        team->item(r)->setSelected(!team->item(r)->isSelected());
                d.OnCommand(IDOK);
                return d.EndCode();
            });
            SelectKey(
                m_requests, m_requests->ChgRqstRowCount(),
                [this](int r) { return m_requests->RowAt(r)->ChgReqID; }, id);
            m_requests->OnCommand(CChgRqstDlg::kCmdView);
            // A request gone before its dialog opened leaves the list as it was.
            return found;
        }
        // The task dialog is opened directly on the task's key under project 1. Nothing lists
        // tasks, so the result is false.
        case Task:
        default:
            modals.Then([&](CDialogBase& base) {
                auto& d = static_cast<CProjectTasksDlg&>(base);
                if (s.field == QLatin1String("hours")) {
                    d.Control<QLineEdit>(CProjectTasksDlg::kIdEstHours)->setText(s.value);
                } else if (s.field == QLatin1String("details")) {
                    d.Control<CRichTextCtrl>(CProjectTasksDlg::kIdDetails)->setPlainText(s.value);
                } else {
                    auto* order = d.Control<QComboBox>(CProjectTasksDlg::kIdOrder);
                    // Order "1" maps to B-100 and "2" to B-200, the codes of order books 1 and 2.
                    order->setCurrentIndex(order->findText(s.value == QLatin1String("1")
                                                               ? QStringLiteral("B-100")
                                                               : QStringLiteral("B-200")));
                }
                inside();
                if (s.what == Step::Delete) {
                    // The delete confirmation is answered OK before it is asked.
                    CRecordingMessages::Current().Answer(kIdOk);
                    d.OnDeleteTask();
                } else {
                    d.OnUpdateTask();
                    if (Refused())
                        d.OnUpdateTask();
                }
                return int(IDCANCEL);
            });
            CProjectTasksDlg dialog(QStringLiteral("Bridge"), 1, QString(), id, nullptr, m_db);
            dialog.DoModal();
            return false;
        }
    }

    // A delete (or Done) from a list, answered Yes.
    void FromList(const Step& s)
    {
        // The confirmation is answered Yes before the command asks it. Done exists only for
        // comments; requests fall to the default, and companies and tasks never come here.
        const int id = m_ids[s.kind][s.handle];
        CRecordingMessages::Current().Answer(kIdYes);
        switch (s.kind) {
        case Comment:
            SelectKey(
                m_comments, m_comments->CommentRowCount(),
                [this](int r) { return m_comments->RowAt(r)->CommentID; }, id);
            m_comments->OnCommand(s.what == Step::Done ? CCommentDlg::kCmdDone
                                                       : CCommentDlg::kCmdDelete);
            break;
        case Person:
            SelectKey(
                m_contacts.get(), m_contacts->List()->ItemCount(),
                [this](int r) { return m_contacts->Cell(r, CContactDlg::kColId).toInt(); }, id);
            m_contacts->OnCommand(CContactDlg::kCmdDeletePerson);
            break;
        default:
            SelectKey(
                m_requests, m_requests->ChgRqstRowCount(),
                [this](int r) { return m_requests->RowAt(r)->ChgReqID; }, id);
            m_requests->OnCommand(CChgRqstDlg::kCmdDelete);
            break;
        }
    }

    // ---- A step -------------------------------------------------------------------------

    // Takes a step and checks it; false when it cannot be taken now.
    bool Run(const Step& s, QString& why)
    {
        // The company and tasks count as listed, since nothing lists a task and the company stays
        // selected. Other writes and task steps need the row stored; list actions need it listed,
        // even if it is gone from storage.
        const bool listed = s.kind == Task || s.kind == Company || m_listed[s.kind].count(s.handle);
        const bool stored = m_model[s.kind].count(s.handle) > 0;
        if ((s.what == Step::Other || s.kind == Task) ? !stored : !listed)
            return false;
        // What came after the step before was judged is that step's fault.
        why = Late();
        if (!why.isEmpty())
            return true;
        CRecordingMessages& messages = CRecordingMessages::Current();
        // Each step starts with no messages, fresh scripts and no unlisted keys, so everything
        // counted belongs to this step.
        messages.Clear();
        m_modals.reset();
        m_modals.emplace();
        m_unlisted.clear();
        QList<Told> expected;
        QStringList dialogs;
        if (s.what == Step::Other) {
            Write(s);
        } else if (s.what == Step::Edit || s.kind == Task) {
            Expect(s, expected, dialogs);
        } else {
            // The list's copy is taken before the model changes, to test whether its listed fields
            // still match what is stored.
            const Row shown = m_listed[s.kind][s.handle];
            FromList(s);
            // A delete asks first and expects a question. If the row is then gone or changed, the
            // window reports that and changes nothing; otherwise Done sets the type or Delete
            // removes the row.
            if (s.what == Step::Delete)
                expected << Question;
            if (!m_model[s.kind].count(s.handle))
                expected << Gone;
            else if (!m_model[s.kind][s.handle].Same(shown, Listed(s.kind)))
                expected << Changed;
            else if (s.what == Step::Done)
                m_model[s.kind][s.handle].fields["type"] = QStringLiteral("Done");
            else
                m_model[s.kind].erase(s.handle);
            // The list reads its rows again after the action, whatever the outcome.
            m_listed[s.kind] = m_model[s.kind];
        }
        // What the step posted runs before it is judged.
        Waiting::Settle();
        QList<Told> told;
        for (const QString& text : messages.Texts())
            told << Classify(text);
        // Only the first failing check is reported, in this order: unlisted key, dialogs,
        // messages, rows.
        if (!m_unlisted.isEmpty())
            why =
                QStringLiteral("the list does not show %1").arg(m_unlisted.join(QLatin1Char(' ')));
        else if (m_modals->seen != dialogs)
            why = QStringLiteral("dialogs [%1], expected [%2]")
                      .arg(m_modals->seen.join(QLatin1Char(' ')), dialogs.join(QLatin1Char(' ')));
        else if (told != expected)
            why = QStringLiteral("told %1 (%2), expected %3")
                      .arg(ToldText(told), messages.Texts().join(QStringLiteral(" | ")),
                           ToldText(expected));
        else if (const QString differ = Diff(m_model, Read()); !differ.isEmpty())
            why = QStringLiteral("the rows differ: ") + differ;
        // Counts what was judged, so Late() can catch anything the step shows afterwards. The step
        // counts as taken even when it fails, so it stays in the run to be shrunk.
        m_judged = {int(m_modals->seen.size()), int(messages.Count())};
        return true;
    }
    // A dialog or a message that came after the step before was judged
    // (the scripted dialogs cancel it; the walk does not pass it by).
    QString Late() const
    {
        // Anything beyond the judged counts arrived after the judgement. The first step sees only
        // setup dialogs, since Reset clears the messages.
        const QStringList late = m_modals ? m_modals->seen.mid(m_judged.dialogs) : QStringList();
        const QStringList texts = CRecordingMessages::Current().Texts().mid(m_judged.messages);
        if (late.isEmpty() && texts.isEmpty())
            return QString();
        return QStringLiteral("after the step before was judged: dialogs [%1], told [%2]")
            .arg(late.join(QLatin1Char(' ')), texts.join(QStringLiteral(" | ")));
    }
    // The dialogs a dialog's edit opens: the kind's own (a person's again
    // after a refusal), and a request's team dialog when the team changes.
    static QStringList Dialogs(const Step& s, bool refused, bool found)
    {
        // Indexed by kind. A refused person edit gives [CContactDetailsDlg CContactDetailsDlg]; a
        // found team edit gives [CViewChgRqst CChgRstTeamDlg].
        static const char* const names[] = {"CCmtViewDlg", "CContactDetailsDlg", "CCompanyEditDlg",
                                            "CViewChgRqst", "CProjectTasksDlg"};
        QStringList dialogs = {QLatin1String(names[s.kind])};
        if (s.kind == Person && refused)
            dialogs << dialogs.first();
        if (s.kind == Request && found && s.field == QLatin1String("team"))
            dialogs << QStringLiteral("CChgRstTeamDlg");
        return dialogs;
    }

    // A dialog's edit (or a task's delete) and what it must leave behind.
    void Expect(const Step& s, QList<Told>& expected, QStringList& dialogs)
    {
        // The row is gone at open when the other client deleted it before this step.
        const bool goneAtOpen = !m_model[s.kind].count(s.handle);
        // The dialog shows the row as stored when it opens; a person gone
        // by then as the list showed it.
        const Row read = goneAtOpen ? m_listed[s.kind][s.handle] : m_model[s.kind][s.handle];
        // The team dialog writes before the open-dialog write runs, so the model takes the user's
        // toggle first and an inside write to the same member then undoes it.
        if (s.kind == Request && !goneAtOpen && s.field == QLatin1String("team"))
            ApplyEdit(m_model[s.kind][s.handle], read, s); // written by the team dialog at once
        // This runs the dialog, including the inside write, which updates the model through
        // Write().
        const bool reread = EditInWindow(s);
        const bool gone = !m_model[s.kind].count(s.handle);
        // changed is true when the inside write altered a field the dialog read; Dialogs() takes
        // it as the refusal that shows a person's dialog again.
        const bool changed = !gone && !m_model[s.kind][s.handle].Same(read, Fields(s.kind));
        dialogs = Dialogs(s, changed, !goneAtOpen);
        // Deleting a task first asks. A row changed since open stays, with Changed reported; an
        // unchanged stored row is removed.
        if (s.kind == Task && s.what == Step::Delete) {
            expected << Question;
            if (changed)
                expected << Changed;
            else if (!gone)
                m_model[s.kind].erase(s.handle);
            return;
        }
        // A person deleted before the save is stored again. The new key is taken as the largest
        // PersonID and gets the next handle, so Read() matches it.
        if (gone && s.kind == Person) {
            // Added again as the dialog showed it, under a new key.
            Row person = read;
            ApplyEdit(person, read, s);
            const int handle = m_nextHandle++;
            m_ids[Person][handle] = Query(QStringLiteral("SELECT MAX(PersonID) FROM tblAddrPerson"))
                                        .Value(0, 0)
                                        .toInt();
            m_model[Person][handle] = person;
            expected << AddedAgain;
        } else if (gone) {
            // A request gone before opening is reported as opening and again at the save.
            if (goneAtOpen && s.kind == Request)
                expected << Gone; // told as the dialog opened
            expected << Gone;
        } else {
            // A changed row is refused and then saved again, so the user's edit still lands; team
            // edits were applied earlier.
            if (changed)
                expected << Changed;
            if (s.field != QLatin1String("team"))
                ApplyEdit(m_model[s.kind][s.handle], read, s);
            if (s.kind == Task)
                expected << UpdatedOk;
        }
        // A company edit makes the contacts window read its people again, so the person list
        // follows the model too.
        if (s.kind != Task && reread)
            m_listed[s.kind == Company ? Person : s.kind] =
                m_model[s.kind == Company ? Person : s.kind];
        if (s.kind == Company)
            m_listed[Company] = m_model[Company];
    }

    // ---- Runs ----------------------------------------------------------------------------

    QString Replay(const std::vector<Step>& steps, std::vector<Step>* ran = nullptr)
    {
        // Resets the rows and windows, then runs the steps; ran receives the steps that were
        // taken.
        return RandomRuns::Replay(
            steps, [this] { Reset(); }, [this](const Step& s, QString& why) { return Run(s, why); },
            ran);
    }
    std::vector<Step> Shrink(std::vector<Step> steps, QString& why)
    {
        // Shrinking replays ever smaller step lists through Replay(), and why ends as the failure
        // of the shortest list kept.
        return RandomRuns::Shrink(
            std::move(steps), why,
            [this](const std::vector<Step>& fewer, std::vector<Step>* ran) {
                return Replay(fewer, ran);
            },
            60000);
    }

    // Uniform over 0 to n-1, so n must be at least 1; Below(3) gives 0, 1 or 2.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    // A handle the user can act on: one the window lists (or, for tasks,
    // one that is stored); -1 for none.
    int Pick(int kind)
    {
        // Map order is by handle, so advancing a random count picks a uniform handle.
        const auto& rows = kind == Task ? m_model[kind] : m_listed[kind];
        if (rows.empty())
            return -1;
        auto it = rows.begin();
        std::advance(it, Below(int(rows.size())));
        return it->first;
    }
    // A value for a field of a kind (`who`: "u" the user, "o" the other client).
    QString Value(int kind, const QString& field, const char* who)
    {
        // Priority runs 1 to 3, to match the combo index used in the scripts.
        if (field == QLatin1String("priority"))
            return QString::number(1 + Below(3));
        if (field == QLatin1String("type"))
            return QLatin1String(Below(2) ? "Info" : "Good");
        if (field == QLatin1String("hours"))
            return QString::number(1 + Below(99));
        if (field == QLatin1String("order"))
            return QString::number(1 + Below(2));
        if (field == QLatin1String("completed"))
            return QStringLiteral("1");
        // Team values are employees 1 and 2, the only ones seeded.
        if (field == QLatin1String("team"))
            return QString::number(1 + Below(2));
        if (field == QLatin1String("links"))
            return m_types.value(Below(int(m_types.size())));
        // Half of the user's action steps remove the first action; another client only ever adds.
        if (field == QLatin1String("actions") && *who == 'u' && Below(2))
            return QStringLiteral("-");
        if (kind == Company && field == QLatin1String("web"))
            return QStringLiteral("www.%1%2.example").arg(QLatin1String(who)).arg(++m_values);
        return QStringLiteral("%1%2").arg(QLatin1String(who)).arg(++m_values);
    }
    // A field the kind's dialog edits, or a child list.
    QString Field(int kind)
    {
        // Fields and child lists are equally likely.
        const QStringList fields = Fields(kind) + Children(kind);
        return fields.at(Below(int(fields.size())));
    }
    Step OtherWrite(int kind, int handle)
    {
        Step s;
        s.kind = kind;
        s.handle = handle;
        // One in eight of another client's writes deletes the row; the company is never deleted.
        if (kind != Company && Below(8) == 0) {
            s.field = QStringLiteral("delete");
            return s;
        }
        s.field = Field(kind);
        // Completed flips the stored value, so another client can also reopen a request.
        if (s.field == QLatin1String("completed"))
            s.value = m_model[kind][handle].fields["completed"] == QLatin1String("1") ? "0" : "1";
        else if (kind == Company && s.field == QLatin1String("links"))
            s.value = m_types.value(Below(int(m_types.size())));
        else
            s.value = Value(kind, s.field, "o");
        return s;
    }
    Step Next(bool secondClient)
    {
        const int roll = Below(100);
        Step s;
        // About 12 in 100 steps are another client's write when a second client runs. A kind with
        // no row gives a step that Run() skips.
        if (secondClient && roll < 12) {
            const int kind = Below(kKinds);
            const int handle = kind == Company ? 0 : Pick(kind);
            return handle < 0 ? s : (m_model[kind].count(handle) ? OtherWrite(kind, handle) : s);
        }
        // Kinds are weighted: comments and requests 3 in 11, people and tasks 2, the company 1.
        static const int kinds[] = {Comment, Comment, Comment, Person, Person, Company,
                                    Request, Request, Request, Task,   Task};
        s.kind = kinds[Below(int(std::size(kinds)))];
        s.what = Step::Edit;
        // One in ten steps becomes a delete (not for the company), and one in ten comment steps
        // becomes Done.
        const int other = Below(10);
        if (other == 0 && s.kind != Company)
            s.what = Step::Delete;
        else if (other == 1 && s.kind == Comment)
            s.what = Step::Done;
        s.handle = s.kind == Company ? 0 : Pick(s.kind);
        if (s.handle < 0)
            return Step();
        // A task delete also sets a field, because it goes through the dialog, which is filled
        // before deleting.
        if (s.what == Step::Edit || s.kind == Task) {
            s.field = Field(s.kind);
            s.value = Value(s.kind, s.field, "u");
        }
        // One in three dialog steps on a stored row gets an open-dialog write, two thirds of them
        // to the same row.
        if (secondClient && s.what != Step::Done && (s.what == Step::Edit || s.kind == Task) &&
            Below(3) == 0 && m_model[s.kind].count(s.handle)) {
            const int kind = Below(3) ? s.kind : Below(kKinds);
            const int handle = kind == s.kind ? s.handle : (kind == Company ? 0 : Pick(kind));
            if (handle >= 0 && m_model[kind].count(handle))
                s.inside = std::make_shared<Step>(OtherWrite(kind, handle));
        }
        return s;
    }
    static QString Numbered(const std::vector<Step>& steps)
    {
        // Steps are numbered from 1, one per line.
        QString out;
        for (std::size_t i = 0; i < steps.size(); ++i)
            out += QStringLiteral("  %1. %2\n").arg(i + 1).arg(steps[i].Text());
        return out;
    }

    // Set in SetUp() from the company named Acme.
    int m_acme = -1;
    QStringList m_types;
    // The step's dialogs, kept to the next step; what of them and of the
    // messages was judged; the keys a list did not show.
    std::optional<CScriptedModals> m_modals;
    struct Judged {
        int dialogs = 0;
        int messages = 0;
    } m_judged;
    QStringList m_unlisted;
    std::unique_ptr<CDummyDlg> m_hub;
    std::unique_ptr<CContactDlg> m_contacts;
    CCommentDlg* m_comments = nullptr;
    CChgRqstDlg* m_requests = nullptr;
    Rows m_model;
    // What each list window shows, as it last read it.
    Rows m_listed;
    // Persons added again gain entries here beyond handles 0 to 2.
    std::map<int, std::map<int, int>> m_ids; // kind -> handle -> key
    // The next handle for a person added again; handles 0 to 2 belong to Reset's rows.
    int m_nextHandle = 3;
    int m_values = 0;
    // Seeded per seed in the test, so a seed repeats its steps exactly.
    std::mt19937 m_random;
};

} // namespace

// Runs each seed until its step count is taken or a step fails. Skipped steps are not counted. A
// failure is shrunk and reported with the seed, the first reason and the shortest failing steps.
TEST_P(RecordsModelTest, RandomEditingAtTwoDesksLosesNothingAndSaysWhy)
{
    // KELVANE_RECORDS_MODEL_STEPS and KELVANE_RECORDS_MODEL_SEEDS ("1,2" or
    // "1-20") scale the runs; even seeds have a second client writing.
    const int steps = qEnvironmentVariableIntValue("KELVANE_RECORDS_MODEL_STEPS") > 0
                          ? qEnvironmentVariableIntValue("KELVANE_RECORDS_MODEL_STEPS")
                          : 30;
    // Without the variable, seeds 1 to 40 run.
    for (const unsigned seed : RandomRuns::Seeds(
             qEnvironmentVariable("KELVANE_RECORDS_MODEL_SEEDS"), QStringLiteral("1-40"))) {
        SCOPED_TRACE(seed);
        m_random.seed(seed);
        Reset();
        std::vector<Step> done;
        QString why;
        // Run() returns false for a step it cannot take now, and that step is not kept.
        while (int(done.size()) < steps && why.isEmpty()) {
            const Step s = Next(seed % 2 == 0);
            if (Run(s, why))
                done.push_back(s);
        }
        if (why.isEmpty())
            continue;
        // The failed step was kept, so done.size() is its 1-based number.
        const QString first = QStringLiteral("after step %1: %2").arg(done.size()).arg(why);
        QString last = first;
        const std::vector<Step> few = Shrink(done, last);
        ADD_FAILURE() << QStringLiteral("seed %1 fails %2\nshortest failing steps:\n%3%4")
                             .arg(seed)
                             .arg(first, Numbered(few), last)
                             .toStdString();
    }
}

// The whole test runs once for each backend.
KELVANE_INSTANTIATE_BACKENDS(RecordsModelTest);
