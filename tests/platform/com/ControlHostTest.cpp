/*
 * Tests a host widget that creates a registered test control, embeds the control's widget as a
 * child, calls its methods through the wrapper, passes its events to mapped handlers and lets
 * handlers answer while the control waits. Before each test the fixture registers the test
 * control. Several tests read CanUnloadNow on the test library to check that the host has released
 * every reference it took. The last test registers a second class under libraries that cannot
 * serve it and checks that both the failure code and its text name the cause.
 */
#include "platform/com/ClassRegistry.h"
#include "tests/platform/com/ComTestSupport.h"
#include "tests/support/TestEnv.h"
#include "tests/support/Waiting.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace TestCtrlIds;

namespace {

// Each test starts with the test control registered; if registration fails, the ASSERT in SetUp
// stops the test.
class ControlHostTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(ComTest::RegisterTestCtrl(), kS_OK); }
};

} // namespace

TEST_F(ControlHostTest, EmbedsTheControlsWidgetAndDrivesItThroughTheWrapper)
{
    CTestCtrlHost host;
    ASSERT_EQ(host.Create(), kS_OK);
    ASSERT_TRUE(host.HasControl());
    ASSERT_TRUE(host.ControlWidget());
    // The control's widget is a child of the host, so deleting the host also deletes the widget,
    // as a later test checks.
    EXPECT_EQ(host.ControlWidget()->parentWidget(), &host);
    host.resize(240, 90);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host, Waiting::kCeilingMs));

    host.SetCaption(QStringLiteral("Tuesday"));
    auto* label = host.findChild<QLabel*>(QStringLiteral("caption"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("Tuesday"));
    EXPECT_TRUE(label->isVisible());

    std::int32_t width = 0;
    std::int32_t height = 0;
    // The size the control reports through the wrapper is the size the host was given by resize.
    host.GetSize(&width, &height);
    EXPECT_EQ(width, 240);
    EXPECT_EQ(height, 90);
    EXPECT_EQ(host.Add(2, 40), 42);
}

TEST_F(ControlHostTest, APressInTheControlsWidgetComesBackAsAnEvent)
{
    CTestCtrlHost host;
    ASSERT_EQ(host.Create(), kS_OK);
    std::int32_t heard = 0;
    // The handler is given the number carried by the event; the test expects it to be the value
    // set with SetNumber.
    host.Events().On(kClicked, [&heard](std::int32_t number) { heard = number; });
    host.SetNumber(1033);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host, Waiting::kCeilingMs));

    auto* button = host.findChild<QPushButton*>(QStringLiteral("press"));
    ASSERT_TRUE(button);
    // The check follows the click with no wait, so the event must reach the handler before
    // mouseClick returns.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(heard, 1033);
}

TEST_F(ControlHostTest, AHandlerAnswersThroughTheWrapperWhileTheControlWaits)
{
    CTestCtrlHost host;
    int asked = 0;
    // Handlers can be mapped before the control exists.
    host.Events().On(kNotifyDeleteAll, [&host, &asked] {
        ++asked;
        host.DeleteAllOKRet(1);
    });
    ASSERT_EQ(host.Create(), kS_OK);
    // AskDeleteAll returns true only because the handler answered 1 through DeleteAllOKRet while
    // the control's call was still in progress.
    EXPECT_TRUE(host.AskDeleteAll());
    EXPECT_EQ(asked, 1);
}

TEST_F(ControlHostTest, TheControlMayAskForANewSize)
{
    CTestCtrlHost host;
    ASSERT_EQ(host.Create(), kS_OK);
    host.show();
    EXPECT_TRUE(host.ResizeMe(300, 120));
    EXPECT_EQ(host.size(), QSize(300, 120));
    // A negative width is refused with false, and the host keeps its size.
    EXPECT_FALSE(host.ResizeMe(-1, 5));
}

TEST_F(ControlHostTest, AFailedCreationLeavesTheHostEmpty)
{
    CTestCtrlHost host;
    ASSERT_EQ(host.CreateControl(QString::fromLatin1(kProgId)), kS_OK);
    // This failure also takes away the control the line before created: afterwards there is no
    // control, no widget and no caption label.
    EXPECT_EQ(host.CreateControl(QStringLiteral("No.Such.Control")), kCO_E_CLASSSTRING);
    EXPECT_FALSE(host.HasControl());
    EXPECT_FALSE(host.ControlWidget());
    EXPECT_TRUE(host.findChildren<QLabel*>().isEmpty());
    EXPECT_EQ(host.Number(), 0);
    // With no control, Number gives 0 and records kE_POINTER as the last result.
    EXPECT_EQ(host.LastResult(), kE_POINTER);
    EXPECT_EQ(ComTest::TestCtrlLibrary()->CanUnloadNow(), kS_OK);
}

TEST_F(ControlHostTest, TheHostReleasesItsControlAndItsWidgetWhenItGoes)
{
    auto host = std::make_unique<CTestCtrlHost>();
    ASSERT_EQ(host->Create(), kS_OK);
    QPointer<QWidget> widget = host->ControlWidget();
    // kS_FALSE means the library still has live objects, here the host's control.
    EXPECT_EQ(ComTest::TestCtrlLibrary()->CanUnloadNow(), kS_FALSE);
    host.reset();
    EXPECT_FALSE(widget);
    EXPECT_EQ(ComTest::TestCtrlLibrary()->CanUnloadNow(), kS_OK);
}

TEST_F(ControlHostTest, AControlHeldElsewhereOutlivesItsWindowWithoutHarm)
{
    auto window = std::make_unique<QWidget>();
    auto* host = new CTestCtrlHost(window.get());
    ASSERT_EQ(host->Create(), kS_OK);
    // This takes a reference of its own to the control, so the control outlives the window and the
    // host that is its child.
    CDispatchDriver kept{ComPtr<IDispatch>(host->Dispatch())};
    QPointer<QWidget> widget = host->ControlWidget();
    window.reset();
    EXPECT_FALSE(widget);

    std::int32_t width = -1;
    std::int32_t height = -1;
    // With its site gone, the control still answers GetSize and reports a width of 0.
    kept.Call(kGetSize, &width, &height);
    EXPECT_EQ(kept.LastResult(), kS_OK);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(kept.Call<bool>(kResizeMe, std::int16_t(10), std::int16_t(10)), false)
        << "no site any more";
    // Releasing this last reference is what lets the library report that it can unload.
    kept.ReleaseDispatch();
    EXPECT_EQ(ComTest::TestCtrlLibrary()->CanUnloadNow(), kS_OK);
}

TEST_F(ControlHostTest, AControlThatCannotBeMadeNamesTheCauseInItsResult)
{
    constexpr Guid kOther = Guid::Literal("{5B0E7C2D-8A41-4F3B-9C6E-1D2F3A4B5C6D}");
    const QString gone = TestEnv::TestDir() + QStringLiteral("/libgone.so");
    const QString text = TestEnv::TestDir() + QStringLiteral("/libtext.so");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a library\n");
    file.close();
    // library is where kOther is registered; result is the code CreateControl must give; cause
    // lists texts that HResultText of that code must contain.
    struct Case {
        QString library; // "": no registration
        HRESULT result;
        QStringList cause;
    };
    const QList<Case> cases = {
        {QString(), kREGDB_E_CLASSNOTREG, {kOther.ToString(), CClassRegistry::Location()}},
        {gone, kCO_E_DLLNOTFOUND, {gone}},
        {text, kCO_E_ERRORINDLL, {text, QStringLiteral("too short")}},
        {ComTest::NotAServerPath(), kCO_E_ERRORINDLL, {QStringLiteral("DllGetClassObject")}},
        {ComTest::TestCtrlPath(), kCLASS_E_CLASSNOTAVAILABLE, {kOther.ToString()}},
    };
    for (const Case& c : cases) {
        // Removes the previous case's registration, so each case sees only its own record.
        CClassRegistry().UnregisterClass(kOther);
        if (!c.library.isEmpty()) {
            CClassRegistry::ClassRecord record;
            record.clsid = kOther;
            record.progId = QStringLiteral("Kelvane.Other.1");
            record.library = c.library;
            ASSERT_EQ(CClassRegistry().RegisterClass(record), kS_OK);
        }
        CTestCtrlHost host;
        ASSERT_EQ(host.Create(), kS_OK);
        EXPECT_EQ(host.CreateControl(kOther), c.result) << c.library.toStdString();
        EXPECT_EQ(host.LastResult(), c.result) << c.library.toStdString();
        // The text for the last result carries the details of this failure, such as the library
        // path or the missing entry name.
        const QString said = HResultText(host.LastResult());
        for (const QString& cause : c.cause)
            EXPECT_TRUE(said.contains(cause)) << said.toStdString();
    }
    // A later success says so, without the old cause.
    CTestCtrlHost host;
    ASSERT_EQ(host.Create(), kS_OK);
    EXPECT_EQ(host.LastResult(), kS_OK);
    // The same code the last case failed with now gives text without kOther's id, so the cause is
    // not kept once a later creation succeeds.
    EXPECT_FALSE(HResultText(kCLASS_E_CLASSNOTAVAILABLE).contains(kOther.ToString()));
}
