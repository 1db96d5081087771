/*
 * Counts steps and actions with global counters. The failure and the unknown outcome of an action
 * are marked by storing its number, so each new action forgets both without a reset. An event
 * filter on the application begins a step at each key or mouse press and runs the step hooks. The
 * dispatcher's aboutToBlock signal begins a new action each time the loop waits.
 * CActionFailureText scopes form a stack linked through m_outer with s_innermost on top, so they
 * must end in the reverse order of their start, as locals do.
 */
#include "platform/UserAction.h"

#include "platform/ActionOutcome.h"

#include "platform/MessageBox.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>

namespace {

quint64 s_action = 1;
quint64 s_step = 1;
// 0 means no failure; s_action starts at 1 and only grows.
quint64 s_failedAction = 0;
quint64 s_unknownAction = 0;
quint64 s_toldStep = 0;
CActionFailureText* s_innermost = nullptr;

struct CStepHook {
    QPointer<QObject> owner;
    UserAction::StepHook hook;
};
QList<CStepHook>& StepHooks()
{
    static QList<CStepHook> hooks;
    return hooks;
}

bool RunStepHooks(QObject* receiver, QEvent* event)
{
    // Hooks whose owner is gone are dropped before each run.
    StepHooks().removeIf([](const CStepHook& h) { return h.owner.isNull(); });
    // A copy: a hook may add or end others.
    const QList<CStepHook> hooks = StepHooks();
    for (const CStepHook& h : hooks)
        if (h.owner && h.hook(receiver, event))
            return true;
    return false;
}

// The loop waits: what runs after is a new action of the same step.
void NextTurn()
{
    // Waiting on a message box begins no new action, so a failure noted before it still holds
    // afterwards.
    if (!MessageBoxShown())
        ++s_action;
}

class CActionWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Presses while a message box is shown begin no step.
            if (MessageBoxShown())
                break;
            UserAction::Next();
            if (RunStepHooks(watched, event))
                return true;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

namespace UserAction {

quint64 Current()
{
    return s_action;
}

void Next()
{
    ++s_action;
    ++s_step;
}

void Install(QCoreApplication* app)
{
    static QPointer<QObject> s_watch;
    // Installs once per process; a null app is ignored.
    if (!app || s_watch)
        return;
    auto* watch = new CActionWatch(app);
    s_watch = watch;
    app->installEventFilter(watch);
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(app->thread()))
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, watch, &NextTurn);
}

void AddStepHook(QObject* owner, StepHook hook)
{
    StepHooks().append({owner, std::move(hook)});
}

void NoteFailure()
{
    s_failedAction = s_action;
}

bool FailureNoted()
{
    return s_failedAction == s_action;
}

void NoteOutcomeUnknown()
{
    s_unknownAction = s_action;
}

bool OutcomeUnknown()
{
    return s_unknownAction == s_action;
}

void NoteOutcomeKnown()
{
    if (s_unknownAction == s_action)
        s_unknownAction = 0;
}

bool LeaveOutAsConsequence()
{
    if (!FailureNoted())
        return false;
    // Within one step, the first message while a failure is noted records the step and is kept;
    // later ones are left out.
    if (s_toldStep == s_step)
        return true;
    s_toldStep = s_step;
    return false;
}

} // namespace UserAction

CActionFailureText::CActionFailureText(QString text)
    : m_text(std::move(text))
    , m_outer(s_innermost)
{
    s_innermost = this;
}

CActionFailureText::CActionFailureText(QString text, Instead)
    : CActionFailureText(std::move(text))
{
    m_instead = true;
}

CActionFailureText::~CActionFailureText()
{
    s_innermost = m_outer;
}

QString CActionFailureText::Current()
{
    const CActionFailureText* outermost = s_innermost;
    // Walks outward to an Instead scope or the outermost one. An outer "not stored" around an
    // inner "not deleted" gives the outer text, unless the inner is kInstead.
    while (outermost && outermost->m_outer && !outermost->m_instead)
        outermost = outermost->m_outer;
    return outermost ? outermost->m_text : QString();
}
