/*
 * Tests the tab control that holds dialog pages: adding pages, selecting them by call or by click,
 * giving each page back its focus, routing page commands to the outer dialog, and removing pages.
 * CRecordingTabs logs each shown, hidden and removed hook as text, so the tests compare the exact
 * order of calls. CTwoEditPage gives each page two edits and a command button, and records the
 * commands it handles. COuterDialog hosts the tab control and records the commands that reach it.
 * Pages are created with new and handed to AddPage, whose last argument decides whether removal
 * deletes the page or only takes it out.
 */
#include "tests/support/TestEnv.h"
#include "tests/support/Waiting.h"
#include "ui/PageTabCtrl.h"
#include "ui/TabPage.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

class CRecordingTabs : public CPageTabCtrl {
public:
    using CPageTabCtrl::CPageTabCtrl;
    // The pages are removed here, while this class is still whole, so the removed hooks reach the
    // overrides below and their log. The base destructor would only call the base hooks.
    ~CRecordingTabs() override { RemoveAllPages(); }
    QStringList log;

protected:
    void OnPageShown(int index, quint32 data) override
    {
        log << QStringLiteral("shown %1 %2").arg(index).arg(data);
    }
    void OnPageHidden(int index, quint32 data) override
    {
        log << QStringLiteral("hidden %1 %2").arg(index).arg(data);
    }
    // Only the index is logged, so the removal order can be checked whatever data each page
    // carries.
    void OnPageRemoved(int index, quint32) override
    {
        log << QStringLiteral("removed %1").arg(index);
    }
};

class CTwoEditPage : public CTabPage {
public:
    CTwoEditPage()
        : CTabPage(300)
    {
        auto* layout = new QVBoxLayout(this);
        first = new QLineEdit(this);
        second = new QLineEdit(this);
        // The button is tied to command id 1090, which the routing test expects in handled.
        button = AddCommandButton(QStringLiteral("Add"), 1090);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(button);
    }
    QLineEdit* first;
    QLineEdit* second;
    QPushButton* button;
    QList<int> handled;

protected:
    // Returning true claims the command. The routing test shows that the outer dialog still gets
    // it once SetCommandRoute(true) is on.
    bool OnPageCommand(int id) override
    {
        handled << id;
        return true;
    }
};

class COuterDialog : public CDialogBase {
public:
    COuterDialog()
        : CDialogBase(190)
        , tabs(new CRecordingTabs(this))
    {
        resize(400, 300);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(tabs);
    }
    // Records the id before passing it to the base, so the tests see every command that reaches
    // the dialog, whatever the base does with it.
    bool OnCommand(int id) override
    {
        commands << id;
        return CDialogBase::OnCommand(id);
    }
    CRecordingTabs* tabs;
    QList<int> commands;
};

} // namespace

TEST(PageTabCtrl, APageIsNeededForATab)
{
    CPageTabCtrl tabs;
    // A null page is refused with -1 and adds no tab.
    EXPECT_EQ(tabs.AddPage(QStringLiteral("none"), 0, nullptr), -1);
    EXPECT_EQ(tabs.count(), 0);
}

TEST(PageTabCtrl, SelectingAPageCallsTheHooksAsClickingATabDoes)
{
    COuterDialog dlg;
    auto* one = new CTwoEditPage;
    auto* two = new CTwoEditPage;
    // AddPage returns the new tab's index. The first page becomes current without any shown hook,
    // as the empty log after show() checks.
    EXPECT_EQ(dlg.tabs->AddPage(QStringLiteral("One"), 11, one, true), 0);
    EXPECT_EQ(dlg.tabs->AddPage(QStringLiteral("Two"), 22, two, true), 1);
    EXPECT_EQ(dlg.tabs->GetCurSel(), 0);
    dlg.show();
    EXPECT_TRUE(dlg.tabs->log.isEmpty());

    EXPECT_TRUE(dlg.tabs->SelectPage(1));
    // The old page's hidden hook runs before the new page's shown hook, each with its index and
    // data value.
    EXPECT_EQ(dlg.tabs->log, QStringList({"hidden 0 11", "shown 1 22"}));
    EXPECT_TRUE(two->isVisible());
    EXPECT_FALSE(one->isVisible());

    dlg.tabs->log.clear();
    EXPECT_TRUE(dlg.tabs->SelectPage(1)); // the current page: nothing changes
    // Indexes out of range, here 2 with two tabs and -1, return false and log nothing.
    EXPECT_FALSE(dlg.tabs->SelectPage(2));
    EXPECT_FALSE(dlg.tabs->SelectPage(-1));
    EXPECT_TRUE(dlg.tabs->log.isEmpty());

    QTabBar* bar = dlg.tabs->tabBar();
    // A real click on tab 0 must run the same hooks in the same order as SelectPage.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(dlg.tabs->log, QStringList({"hidden 1 22", "shown 0 11"}));
}

TEST(PageTabCtrl, APageGetsBackTheFocusItHadWhenLeft)
{
    COuterDialog dlg;
    auto* one = new CTwoEditPage;
    auto* two = new CTwoEditPage;
    dlg.tabs->AddPage(QStringLiteral("One"), 0, one, true);
    dlg.tabs->AddPage(QStringLiteral("Two"), 0, two, true);
    dlg.show();
    dlg.activateWindow();
    // The focus checks below need the dialog to be the active window, so the test waits for that
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg, Waiting::kCeilingMs));
    EXPECT_EQ(dlg.tabs->FocusWindow(1), two->first); // the page's first child

    // Focus put on page one before it is left is what SelectPage(0) later gives back. Page two has
    // never been left, so it starts on its first child.
    one->second->setFocus();
    dlg.tabs->SelectPage(1);
    EXPECT_EQ(QApplication::focusWidget(), two->first);
    two->second->setFocus();
    dlg.tabs->SelectPage(0);
    EXPECT_EQ(QApplication::focusWidget(), one->second);
    dlg.tabs->SelectPage(1);
    EXPECT_EQ(QApplication::focusWidget(), two->second);
}

TEST(TabPage, ARoutedCommandReachesTheOuterDialogOnceAfterThePage)
{
    COuterDialog dlg;
    auto* page = new CTwoEditPage;
    dlg.tabs->AddPage(QStringLiteral("One"), 0, page, true);
    dlg.show();
    EXPECT_EQ(page->OuterDialog(), &dlg);

    // With no route, the page handles 1090 and the dialog sees nothing.
    QTest::mouseClick(page->button, Qt::LeftButton);
    EXPECT_EQ(page->handled, QList<int>({1090}));
    EXPECT_TRUE(dlg.commands.isEmpty());

    // With the route on, the command goes to the page and then once to the dialog, so handled
    // grows by one and commands gets a single entry.
    page->SetCommandRoute(true);
    QTest::mouseClick(page->button, Qt::LeftButton);
    EXPECT_EQ(page->handled, QList<int>({1090, 1090}));
    EXPECT_EQ(dlg.commands, QList<int>({1090}));
}

TEST(TabPage, EnterAndEscapeNeverCloseAPage)
{
    COuterDialog dlg;
    auto* page = new CTwoEditPage;
    dlg.tabs->AddPage(QStringLiteral("One"), 0, page, true);
    dlg.show();
    page->first->setFocus();
    // Neither Escape in an edit nor the two commands sent straight to the page may hide it.
    QTest::keyClick(page->first, Qt::Key_Escape);
    EXPECT_TRUE(page->isVisible());
    page->OnCommand(1);
    page->OnCommand(2);
    EXPECT_TRUE(page->isVisible());
}

// A page added with true is deleted by RemoveAllPages. A page added with false is only taken out
// and reparented to the dialog, which deletes it with itself. Removal runs from the last tab down.
TEST(PageTabCtrl, RemovingPagesGoesFromTheLastAndKeepsTheOwnersPages)
{
    // QPointer turns null once the page is deleted, so it can still be checked after the dialog's
    // scope ends.
    QPointer<CTwoEditPage> owned;
    QPointer<CTwoEditPage> kept;
    {
        COuterDialog dlg;
        owned = new CTwoEditPage;
        kept = new CTwoEditPage;
        dlg.tabs->AddPage(QStringLiteral("One"), 0, owned, true);
        dlg.tabs->AddPage(QStringLiteral("Two"), 0, kept, false);
        dlg.tabs->RemoveAllPages();
        EXPECT_EQ(dlg.tabs->log, QStringList({"removed 1", "removed 0"}));
        EXPECT_EQ(dlg.tabs->count(), 0);
        EXPECT_TRUE(owned.isNull());
        ASSERT_FALSE(kept.isNull());
        EXPECT_EQ(kept->parentWidget(), &dlg);
    }
    EXPECT_TRUE(kept.isNull()); // went with the dialog
}

TEST(PageTabCtrl, APageDeletedByItsOwnerTakesItsTab)
{
    COuterDialog dlg;
    auto* one = new CTwoEditPage;
    auto* two = new CTwoEditPage;
    dlg.tabs->AddPage(QStringLiteral("One"), 1, one);
    dlg.tabs->AddPage(QStringLiteral("Two"), 2, two);
    // Deleting a page directly takes its tab away. The remaining page moves to index 0 with its
    // data value kept.
    delete one;
    EXPECT_EQ(dlg.tabs->count(), 1);
    EXPECT_EQ(dlg.tabs->Page(0), two);
    EXPECT_EQ(dlg.tabs->PageData(0), 2u);
}
