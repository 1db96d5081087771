/*
 * Copies rows of a query result or row store into the member variables a record class binds, one
 * buffer per bound column, and answers the questions writes ask about those buffers. The
 * constructor builds one descriptor per declared column; BindBuffers then attaches buffers in
 * column order through BindNext. Each fetch fills every bound buffer and its status through
 * LoadRow and LoadValue, and the Move and Open methods then call MapFields. A NULL or unreadable
 * value leaves a per-column null image in the buffer. BufferValue, HoldsReadValue and
 * SkippedOnWrite use that image together with the status to tell a NULL that was left alone from a
 * value the caller set.
 */
#include "data/BindingSet.h"

#include "data/DBConnection.h"
#include "data/MyAdoRecordSet.h"
#include "data/SqlExecutor.h"
#include "platform/Characters.h"
#include "platform/MessageBox.h"

#include <limits>
#include <type_traits>

namespace {

// Views a bound buffer as T; the caller must pass the T that ClassOf gives for the column's type,
// or the cast reads the wrong object.
template <typename T>
T& Buf(void* p)
{
    return *static_cast<T*>(p);
}

template <typename T>
const T& Buf(const void* p)
{
    return *static_cast<const T*>(p);
}

// Cuts a text to at most `width` characters; no width, no cut.
QString CutToWidth(const QString& text, int width)
{
    // Example: width 10 on a 12-character text keeps the first 10 characters; width 0 returns the
    // text whole.
    return width <= 0 ? text : LeftCharacters(text, width);
}

// The texts of the static column tables, made once and shared by every record
// object (record objects are made for every lookup).
QString NameOf(const char* text, bool utf8)
{
    // The cache is keyed by pointer address, not by contents, so each static table entry is
    // converted only once, and later record objects share that string.
    if (!text)
        return QString();
    static QHash<const char*, QString> s_names;
    auto it = s_names.constFind(text);
    if (it == s_names.constEnd())
        it = s_names.insert(text, utf8 ? QString::fromUtf8(text) : QString::fromLatin1(text));
    return *it;
}

} // namespace

// m_defs is a view into the caller's table, which must outlive this object. Columns past
// kMaxColumns are dropped, and columnCount is capped the same way. m_include starts with every
// column included.
CBindingSet::CBindingSet(CDBConnection* connection, std::span<const CColumnDef> columns,
                         int columnCount, int firstWrittenColumn, const QString& source)
    : m_pRs(std::make_unique<CMyAdoRecordSet>(connection, source, firstWrittenColumn, this))
    , m_defs(columns.first(qMin<std::size_t>(columns.size(), kMaxColumns)))
    , m_include(static_cast<qsizetype>(m_defs.size()), char(1))
    , m_columnCount(qMin(columnCount, kMaxColumns))
    , m_firstWritten(firstWrittenColumn)
{
    // Buffers stay null until BindBuffers attaches them; a column without a buffer is skipped by
    // every read and write.
    m_descriptors.resize(static_cast<qsizetype>(m_defs.size()));
    for (std::size_t i = 0; i < m_defs.size(); ++i) {
        const CColumnDef& def = m_defs[i];
        CColumnDescriptor& d = m_descriptors[static_cast<qsizetype>(i)];
        d.type = def.type;
        d.size = def.width;
        d.name = NameOf(def.name, false);
        d.caption = NameOf(def.caption, true);
        d.width = def.listWidth;
        d.translation = def.translation;
        d.position = def.position;
    }
    m_pRs->SetColumnCount(m_columnCount);
}

CBindingSet::~CBindingSet() = default;

const QString& CBindingSet::Source() const
{
    return m_pRs->Source();
}

// Example: with columns bound, unbound, bound and two buffers, the first goes to column 0 and the
// second skips to column 2. A buffer whose class does not match is not attached, but its column is
// still used up and stays unbound.
void CBindingSet::BindNext(int& next, void* buffer, int typeClass)
{
    while (next < BoundColumnCount() && !m_defs[next].bound)
        ++next;
    Q_ASSERT_X(next < BoundColumnCount(), "CBindingSet", "more buffers than bound columns");
    if (next >= BoundColumnCount())
        return;
    Q_ASSERT_X(ClassOf(m_defs[next].type) == typeClass, "CBindingSet",
               "buffer type does not match the column type");
    if (ClassOf(m_defs[next].type) == typeClass)
        m_descriptors[next].buffer = buffer;
    ++next;
}

// Only int, float and double look at the rule; the other classes always get their empty value.
// Example: an int with NullMinusOne gets -1, but gets 0 when applyRule is false. A float also
// resets stored so that SingleValue returns exactly 0 or 1.
void CBindingSet::SetNullImage(int column, bool applyRule)
{
    CColumnDescriptor& d = m_descriptors[column];
    void* p = d.buffer;
    const ReadRule rule = applyRule ? m_defs[column].rule : ReadRule::None;
    switch (ClassOf(d.type)) {
    case kInt:
        Buf<int>(p) = rule == ReadRule::NullMinusOne ? -1 : rule == ReadRule::NullOne ? 1 : 0;
        break;
    case kFloat:
        Buf<float>(p) = rule == ReadRule::NullOne ? 1.0f : 0.0f;
        d.stored = Buf<float>(p);
        break;
    case kDouble:
        Buf<double>(p) = rule == ReadRule::NullOne ? 1.0 : 0.0;
        break;
    case kBool:
        Buf<bool>(p) = false;
        break;
    case kText:
        Buf<QString>(p).clear();
        break;
    case kDate:
        Buf<CDateTime>(p) = CDateTime();
        break;
    case kBytes:
        Buf<QByteArray>(p).clear();
        break;
    case kNone:
        break;
    }
}

// Always compares against the rule's image, so after ClearFields an int column with NullOne holds
// 0 and does not count as its null image.
bool CBindingSet::HoldsNullImage(int column) const
{
    const CColumnDescriptor& d = m_descriptors[column];
    const void* p = d.buffer;
    const ReadRule rule = m_defs[column].rule;
    switch (ClassOf(d.type)) {
    case kInt:
        return Buf<int>(p) == (rule == ReadRule::NullMinusOne ? -1
                               : rule == ReadRule::NullOne    ? 1
                                                              : 0);
    case kFloat:
        return Buf<float>(p) == (rule == ReadRule::NullOne ? 1.0f : 0.0f);
    case kDouble:
        return Buf<double>(p) == (rule == ReadRule::NullOne ? 1.0 : 0.0);
    case kBool:
        return !Buf<bool>(p);
    case kText:
        return Buf<QString>(p).isEmpty();
    case kDate:
        return Buf<CDateTime>(p).IsNull();
    case kBytes:
        return Buf<QByteArray>(p).isEmpty();
    case kNone:
        return true;
    }
    return true;
}

// Cells this program changed are gathered per column only when the result reports changes. A
// result without a store loads against an empty store with zero columns, so every bound column
// reads as unavailable.
void CBindingSet::LoadRow(const CQueryResult& result, int row)
{
    QHash<int, QVariant> changed;
    if (result.HasChanges())
        for (int c = 0; c < result.ColumnCount(); ++c)
            if (result.IsChanged(row, c))
                changed.insert(c, result.Value(row, c));
    static const CPackedRows kNoRows(0);
    const IRowStore* store = result.Store();
    LoadRow(store ? *store : kNoRows, row, store ? result.ColumnCount() : 0, changed);
}

void CBindingSet::LoadRow(const IRowStore& store, int row, int columnCount,
                          const QHash<int, QVariant>& changed)
{
    // Reset for each row; LoadValue sets it again on overflow or on a failed conversion.
    m_unheldInRow = false;
    CColumnDescriptor* descriptors = m_descriptors.data();
    const int count = BoundColumnCount();
    for (int i = 0; i < count; ++i) {
        CColumnDescriptor& d = descriptors[i];
        if (!d.buffer)
            continue;
        if (i >= columnCount) {
            // The source has fewer columns than the class reads.
            d.status = adFldUnavailable;
            SetNullImage(i);
            continue;
        }
        // A changed cell goes through a one-row store holding its variant, so it passes through
        // the same conversion as a stored cell.
        const auto it = changed.isEmpty() ? changed.constEnd() : changed.constFind(i);
        if (it != changed.constEnd()) {
            // A cell this program wrote holds the value as it was bound.
            CPackedRows one(1);
            one.AddVariant(*it);
            LoadCell(i, d, one, 0, 0);
        } else {
            LoadCell(i, d, store, row, i);
        }
    }
}

namespace {

// A cell of a store read through the store, or through its native view.
struct CStoreCell {
    const IRowStore& store;
    int row;
    int column;
    bool IsNull() const { return store.IsNull(row, column); }
    qint64 Int(bool* ok) const { return store.Int(row, column, ok); }
    double Double(bool* ok) const { return store.Double(row, column, ok); }
    void AssignText(QString& text) const { text = store.Text(row, column); }
    CDateTime Date(bool* ok) const { return store.Date(row, column, ok); }
    QByteArray Bytes() const { return store.Bytes(row, column); }
};

struct CViewCell {
    const CCellView& view;
    bool IsNull() const { return view.type == CellType::Null; }
    qint64 Int(bool* ok) const { return view.Int(ok); }
    double Double(bool* ok) const { return view.Double(ok); }
    void AssignText(QString& text) const
    {
        // Into the field's own string: a walk need not make one per row.
        if (view.type == CellType::Text)
            AssignTextFromUtf8(text, view.data, view.length);
        else
            text = view.Text();
    }
    CDateTime Date(bool* ok) const { return view.Date(ok); }
    QByteArray Bytes() const { return view.Bytes(); }
};

} // namespace

void CBindingSet::LoadCell(int i, CColumnDescriptor& d, const IRowStore& store, int row, int column)
{
    // Peek gives a direct view of the cell when the store has one; otherwise each access goes
    // through the store.
    CCellView view;
    if (store.Peek(row, column, &view))
        LoadValue(i, d, CViewCell{view});
    else
        LoadValue(i, d, CStoreCell{store, row, column});
}

template <typename Cell>
void CBindingSet::LoadValue(int i, CColumnDescriptor& d, const Cell& cell)
{
    if (cell.IsNull()) {
        d.status = adFldNull;
        SetNullImage(i);
        return;
    }
    d.status = adFldOK;
    bool ok = true;
    switch (ClassOf(d.type)) {
    // Example: 40000 in an adSmallInt column is above 32767, so the column gets overflow status
    // and its null image. A value that fails to convert skips the range check and lands in the !ok
    // branch.
    case kInt: {
        qint64 n = cell.Int(&ok);
        const qint64 lo = d.type == adSmallInt ? std::numeric_limits<short>::min()
                                               : std::numeric_limits<int>::min();
        const qint64 hi = d.type == adSmallInt ? std::numeric_limits<short>::max()
                                               : std::numeric_limits<int>::max();
        if (ok && (n < lo || n > hi)) {
            // Another program's value beyond the buffer: the row reads as
            // if it had none, and the status says why.
            d.status = adFldDataOverFlow;
            m_unheldInRow = true;
            SetNullImage(i);
            return;
        }
        Buf<int>(d.buffer) = static_cast<int>(n);
        break;
    }
    case kFloat:
        // stored keeps the full double, while the buffer holds its float rounding.
        d.stored = cell.Double(&ok);
        Buf<float>(d.buffer) = static_cast<float>(d.stored);
        break;
    case kDouble:
        Buf<double>(d.buffer) = cell.Double(&ok);
        break;
    case kBool:
        Buf<bool>(d.buffer) = cell.Double(&ok) != 0;
        break;
    case kText:
        cell.AssignText(Buf<QString>(d.buffer));
        break;
    case kDate:
        Buf<CDateTime>(d.buffer) = cell.Date(&ok);
        break;
    case kBytes:
        Buf<QByteArray>(d.buffer) = cell.Bytes();
        break;
    case kNone:
        break;
    }
    // Any failed conversion replaces whatever partial value was written with the null image and
    // marks the row.
    if (!ok) {
        d.status = adFldCantConvertValue;
        m_unheldInRow = true;
        SetNullImage(i);
    }
}

QVariant CBindingSet::BufferValue(int column) const
{
    const CColumnDescriptor& d = m_descriptors[column];
    if (!d.buffer)
        return QVariant();
    // A NULL that nobody replaced stays NULL.
    if (ReadsAsNull(d.status) && HoldsNullImage(column))
        return QVariant();
    switch (ClassOf(d.type)) {
    case kInt:
        return Buf<int>(d.buffer);
    case kFloat:
        return SingleValue(column);
    case kDouble:
        return Buf<double>(d.buffer);
    case kBool:
        // Booleans come back as the integers 1 or 0; texts are cut to the column width; an invalid
        // date comes back as a null variant.
        return Buf<bool>(d.buffer) ? 1 : 0;
    case kText:
        return CutToWidth(Buf<QString>(d.buffer), d.size);
    case kDate: {
        const CDateTime& dt = Buf<CDateTime>(d.buffer);
        return dt.IsValid() ? QVariant::fromValue(dt) : QVariant();
    }
    case kBytes:
        return Buf<QByteArray>(d.buffer);
    case kNone:
        break;
    }
    return QVariant();
}

double CBindingSet::SingleValue(int column) const
{
    const CColumnDescriptor& d = m_descriptors[column];
    const float single = Buf<float>(d.buffer);
    // Example: stored 0.1 with a buffer of float(0.1) returns exactly 0.1, not 0.100000001490116.
    // Once the buffer changes to 0.2f, that float is returned widened.
    return single == static_cast<float>(d.stored) ? d.stored : single;
}

void CBindingSet::SetSingle(int column, double value)
{
    CColumnDescriptor& d = m_descriptors[column];
    Buf<float>(d.buffer) = static_cast<float>(value);
    // Both are set so that SingleValue returns `value` itself while the buffer is left alone.
    d.stored = value;
}

namespace {

struct CRefCell {
    const CCellRef& cell;
    bool IsNull() const { return cell.IsNull(); }
    qint64 Int(bool* ok) const { return cell.Int(ok); }
    double Double(bool* ok) const { return cell.Double(ok); }
    void AssignText(QString& text) const { text = cell.Text(); }
    CDateTime Date(bool* ok) const { return cell.Date(ok); }
    QByteArray Bytes() const { return cell.Value().toByteArray(); }
};

} // namespace

// Saves the buffer, stored value, status and row flag, reads the cell through LoadValue, compares,
// then restores all four so the object is unchanged. Null-ness must match too: a 0 that came from
// a NULL differs from a stored 0.
template <typename T>
bool CBindingSet::SameAsRead(int column, const CCellRef& cell)
{
    CColumnDescriptor& d = m_descriptors[column];
    constexpr bool kSingle = std::is_same_v<T, float>;
    const T now = Buf<T>(d.buffer);
    // A single is compared to the digit it would be written with.
    const double single = kSingle ? SingleValue(column) : 0;
    const double stored = d.stored;
    const int status = d.status;
    const bool unheld = m_unheldInRow;
    LoadValue(column, d, CRefCell{cell});
    const bool same = (kSingle ? SingleValue(column) == single : Buf<T>(d.buffer) == now) &&
                      ReadsAsNull(d.status) == ReadsAsNull(status);
    Buf<T>(d.buffer) = now;
    d.stored = stored;
    d.status = status;
    m_unheldInRow = unheld;
    return same;
}

bool CBindingSet::HoldsReadValue(int column, const CCellRef& cell)
{
    // An unbound column, or one of no known class, counts as unchanged.
    if (!m_descriptors[column].buffer)
        return true;
    switch (ClassOf(m_descriptors[column].type)) {
    case kInt:
        return SameAsRead<int>(column, cell);
    case kFloat:
        return SameAsRead<float>(column, cell);
    case kDouble:
        return SameAsRead<double>(column, cell);
    case kBool:
        return SameAsRead<bool>(column, cell);
    case kText:
        return SameAsRead<QString>(column, cell);
    case kDate:
        return SameAsRead<CDateTime>(column, cell);
    case kBytes:
        return SameAsRead<QByteArray>(column, cell);
    case kNone:
        break;
    }
    return true;
}

// Example: a date read as NULL and still null is left out of the write; once the caller sets a
// date, it is written.
bool CBindingSet::SkippedOnWrite(int column) const
{
    const CColumnDescriptor& d = m_descriptors[column];
    if (!d.buffer)
        return true;
    // A value that could not be read is left as stored rather than overwritten.
    if (d.status == adFldCantConvertValue && HoldsNullImage(column))
        return true;
    return d.type == adDate && ReadsAsNull(d.status) && HoldsNullImage(column);
}

void CBindingSet::ClearStatus()
{
    // Buffers keep their values; only the statuses change.
    for (CColumnDescriptor& d : m_descriptors)
        d.status = adFldOK;
}

void CBindingSet::ClearFields()
{
    // Uses the type's zero and ignores the read rule; statuses are left as they were.
    for (int i = 0; i < BoundColumnCount(); ++i) {
        if (m_descriptors[i].buffer)
            SetNullImage(i, false);
    }
}

bool CBindingSet::OpenTableWithQuery(int* fieldCount, const QString& filter, const QString& sort,
                                     const QVariantList& values)
{
    m_pRs->SetFilter(filter, values);
    m_pRs->SetSort(sort);
    // Filter and sort must be set before the open reads them.
    if (!m_pRs->OpenTableWithQueryRecEx(fieldCount, 0, nullptr, nullptr))
        return false;
    MapFields();
    if (m_pRs->IsEOF())
        return true;
    // Checks only columns below both the column count and the bound count; the first failure shows
    // a message and returns false even though the open itself succeeded.
    for (int i = 0; i < m_columnCount && i < BoundColumnCount(); ++i) {
        if (m_descriptors[i].buffer && !m_pRs->CheckDataIntegrity(m_descriptors[i].status, i)) {
            ShowMessageBox(QStringLiteral("Data integrity error"), kMbOk | kMbIconError);
            return false;
        }
    }
    return true;
}

bool CBindingSet::OpenTableWithLongQuery(int* fieldCount, const QString& filter,
                                         const QString& sort, const QVariantList& values)
{
    return OpenTableWithQuery(fieldCount, filter, sort, values);
}

bool CBindingSet::MoveNext()
{
    // Taken before the move, because the move changes EOF. Only a move from a closed or finished
    // cursor replaces the error with no-current-record.
    const bool pastTheEnd = !m_pRs->IsOpen() || m_pRs->IsEOF();
    if (!m_pRs->MoveNext()) {
        // A read that failed keeps the recordset's own error, for the caller to tell.
        if (pastTheEnd)
            m_pRs->ReportComError(CMyAdoRecordSet::NoCurrentRecordError());
        return false;
    }
    MapFields();
    return true;
}

bool CBindingSet::MoveFirst()
{
    if (!m_pRs->MoveFirst())
        return false;
    MapFields();
    return true;
}

bool CBindingSet::MoveLast()
{
    // Unlike MoveFirst, a failure here always reports no-current-record.
    if (!m_pRs->MoveLast()) {
        m_pRs->ReportComError(CMyAdoRecordSet::NoCurrentRecordError());
        return false;
    }
    MapFields();
    return true;
}

bool CBindingSet::Close()
{
    return m_pRs->Close();
}

bool CBindingSet::Delete()
{
    // Delete and Update act on the recordset's current row and do not reload the buffers or call
    // MapFields.
    return m_pRs->DeleteCurrRecord();
}

bool CBindingSet::Update()
{
    return m_pRs->UpdateCurrRecord();
}
