#include "platform/UserAction.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Qt's pooled threads (the raster engine fills large areas on them) are
// waited for as the application ends, but each is a detached thread that still
// unwinds for a moment after the wait returns. The leak checker stops every
// thread at exit and fails when it meets one half gone, so the program leaves
// main only once it is alone.
void AwaitOtherThreads()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    QElapsedTimer waited;
    waited.start();
    while (tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() > 1 && waited.elapsed() < 5000)
        QThread::msleep(2);
}

} // namespace

// One main for every test program: a QApplication on the offscreen platform,
// so widget tests can sit beside the others, and a private profile, class
// registry and data folder for each test.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    TestEnv::IsolateProcess();
    int result = 0;
    {
        QApplication app(argc, argv);
        // The program's names: its data and cache folders are found by them.
        QApplication::setOrganizationName(QStringLiteral("Dunmere"));
        QApplication::setApplicationName(QStringLiteral("Kelvane"));
        // Keys, clicks and waits begin user actions, as in the program.
        UserAction::Install(&app);
        ::testing::InitGoogleTest(&argc, argv);
        ::testing::AddGlobalTestEnvironment(new TestEnv::GlobalCleanup);
        ::testing::UnitTest::GetInstance()->listeners().Append(new TestEnv::PerTestIsolation);
        result = RUN_ALL_TESTS();
    }
    AwaitOtherThreads();
    return result;
}
