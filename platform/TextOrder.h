#pragma once

#include <QCollatorSortKey>
#include <QList>
#include <QString>

#include <algorithm>
#include <utility>
#include <vector>

// Texts in the order of the user's language, ignoring case: "Äpfel" and
// "Émile" beside "apfel" and "eve", not after "zebra". Every list that sorts
// names sorts them so. A desktop without a language (the C locale) gets the
// common order of the Latin languages.
namespace TextOrder {

// Negative, 0 or positive, as a comes before, with or after b.
int Compare(const QString& a, const QString& b);
// A key that compares as the text does; quicker when a text is compared
// many times, as in a sort.
QCollatorSortKey SortKey(const QString& text);

// Puts the items in the order of a text of theirs; equal texts keep their
// order. Each key is made once.
template <typename T, typename TextOf>
void Sort(QList<T>& items, TextOf textOf)
{
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(static_cast<size_t>(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        keys.emplace_back(SortKey(textOf(items.at(i))), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    QList<T> sorted;
    sorted.reserve(items.size());
    for (const auto& key : keys)
        sorted.append(std::move(items[key.second]));
    items = std::move(sorted);
}

} // namespace TextOrder
