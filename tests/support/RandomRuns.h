#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

// What the random runs of the model tests share: the seeds to run, the
// replay of a run's steps from a fresh start, and its shrinking to the few
// steps that still fail.
namespace RandomRuns {

// "1,2,3" or "1-20,31": the seeds named, or `defaults`.
inline QList<unsigned> Seeds(const QString& named, const QString& defaults)
{
    QList<unsigned> seeds;
    for (const QString& part : (named.isEmpty() ? defaults : named).split(',')) {
        const QStringList ends = part.split('-');
        for (unsigned seed = ends.first().toUInt(); seed <= ends.last().toUInt(); ++seed)
            seeds << seed;
    }
    return seeds;
}

// Runs steps from a fresh start (`reset`): the first failure, or empty.
// `run(step, why)` is false for a step the model cannot take, which is left
// out; the steps that ran go to `ran`.
template <typename Step, typename Reset, typename Run>
QString Replay(const std::vector<Step>& steps, Reset reset, Run run, std::vector<Step>* ran)
{
    reset();
    std::vector<Step> done;
    for (const Step& step : steps) {
        QString why;
        if (!run(step, why))
            continue;
        done.push_back(step);
        if (!why.isEmpty()) {
            if (ran)
                *ran = done;
            return QStringLiteral("after step %1: %2").arg(done.size()).arg(why);
        }
    }
    if (ran)
        *ran = done;
    return QString();
}

// Leaves out chunks, then single steps, while the run still fails (the
// failure of the shortest goes to `why`), for at most `budgetMs`.
// `replay(steps, ran)` is Replay above with the test's reset and run.
template <typename Step, typename ReplayFn>
std::vector<Step> Shrink(std::vector<Step> steps, QString& why, ReplayFn replay, qint64 budgetMs)
{
    QElapsedTimer spent;
    spent.start();
    for (std::size_t chunk = steps.size() / 2; chunk >= 1 && spent.elapsed() < budgetMs;) {
        bool cut = false;
        for (std::size_t at = 0; at < steps.size() && spent.elapsed() < budgetMs;) {
            std::vector<Step> fewer = steps;
            fewer.erase(fewer.begin() + long(at),
                        fewer.begin() + long(std::min(at + chunk, fewer.size())));
            std::vector<Step> ran;
            const QString failed = replay(fewer, &ran);
            if (!failed.isEmpty()) {
                steps = ran;
                why = failed;
                cut = true;
            } else {
                at += chunk;
            }
        }
        if (!cut)
            chunk /= 2;
    }
    return steps;
}

} // namespace RandomRuns
