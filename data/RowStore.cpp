/*
 * Keeps query results in memory as packed rows and reads their cells back as integers, doubles,
 * texts, bytes or dates. CPackedRows appends cells one at a time, column by column and row by row.
 * Each row opens with a table of 32-bit offsets, one per column, followed by its cells, each a
 * type byte and its payload; a paged index holds a pointer to the start of each row. Blocks are
 * taken from and given back to a process-wide CBlockPool. CCellView decodes one cell and converts
 * it on demand, using the RowStoreText parsers for text cells, and CCellRef reads one cell of a
 * store, or of a one-cell store of its own built from a QVariant.
 */
#include "data/RowStore.h"

#include "platform/Characters.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <new>

namespace {

template <typename T>
T Read(const char* p)
{
    // Payloads sit one byte past a type byte, so they are not aligned for T; memcpy reads them
    // without needing an aligned load.
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
}

// Blocks of results that are gone, kept for the next results. Memory given
// back to the system costs a page fault per page when it is written again,
// which would be most of the time of reading a large result into memory; up
// to kKeptBytes stay with the process instead.
class CBlockPool {
public:
    static CBlockPool& Instance()
    {
        // Never destroyed: results held by other statics may go after it.
        static CBlockPool* const pool = new CBlockPool;
        return *pool;
    }

    std::unique_ptr<char[]> Take(std::size_t size)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            // The search runs newest first and takes only a block of exactly the requested size;
            // NewBlock's sizes double from the same kFirstBlock, so the blocks of a finished
            // result tend to fit the next one.
            for (auto it = m_kept.rbegin(); it != m_kept.rend(); ++it)
                if (it->size == size) {
                    std::unique_ptr<char[]> block = std::move(it->block);
                    m_keptBytes -= size;
                    // std::next(it).base() is the forward iterator to the element `it` refers to,
                    // which is the form erase takes.
                    m_kept.erase(std::next(it).base());
                    return block;
                }
        }
        // With nothing of that size kept, a new block is made and left uninitialized, because
        // cells are written into it before they are read.
        return std::make_unique_for_overwrite<char[]>(size);
    }

    void Give(std::unique_ptr<char[]> block, std::size_t size)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Past the 32 MiB cap the block is not kept; returning drops the unique_ptr, which frees
        // it.
        if (m_keptBytes + size > kKeptBytes)
            return;
        m_keptBytes += size;
        m_kept.push_back({std::move(block), size});
    }

private:
    static constexpr std::size_t kKeptBytes = 32 * 1024 * 1024;
    struct CKept {
        std::unique_ptr<char[]> block;
        std::size_t size;
    };
    std::mutex m_mutex;
    std::vector<CKept> m_kept;
    std::size_t m_keptBytes = 0;
};

// Two digits at text; -1 when either is none.
int TwoDigits(const char* text)
{
    // The arithmetic is unsigned, so a character below '0' wraps to a huge value and the single <=
    // 9 test rejects it. Example: "4x" gives tens 4 and ones far above 9, so the result is -1.
    const unsigned tens = static_cast<unsigned char>(text[0]) - '0';
    const unsigned ones = static_cast<unsigned char>(text[1]) - '0';
    return tens <= 9 && ones <= 9 ? static_cast<int>(tens * 10 + ones) : -1;
}

// The day of a stored "yyyy-MM-dd": rows of one day follow each other, so the
// last day read is kept (per thread) instead of being worked out again.
QDate StoredDay(const char* text)
{
    thread_local char s_text[10] = {};
    thread_local QDate s_day;
    // When the ten characters match the last call on this thread, the cached day comes back
    // without building a QDate.
    if (std::memcmp(s_text, text, sizeof s_text) == 0)
        return s_day;
    const int century = TwoDigits(text);
    const int year = TwoDigits(text + 2);
    const int month = TwoDigits(text + 5);
    const int day = TwoDigits(text + 8);
    // Text with a non-digit is not cached, so the next call parses it again. A month or day out of
    // range still builds a QDate, which is invalid and is cached as such.
    if (century < 0 || year < 0 || month < 0 || day < 0)
        return QDate();
    // Example: the digit pairs "12" and "34" give 12 * 100 + 34 = 1234 as the year.
    const QDate date(century * 100 + year, month, day);
    std::memcpy(s_text, text, sizeof s_text);
    s_day = date;
    return date;
}

} // namespace

namespace RowStoreText {

bool ToInt(const char* text, int length, qint64* out)
{
    // Most cells are plain digits: read them on the spot.
    if (length > 0 && length <= 18) {
        const bool negative = text[0] == '-';
        int at = negative ? 1 : 0;
        qint64 value = 0;
        for (; at < length && text[at] >= '0' && text[at] <= '9'; ++at)
            value = value * 10 + (text[at] - '0');
        // Every character after the sign must be a digit and there must be at least one digit, so
        // "-" and "12a" go to the slower path below.
        if (at == length && length > (negative ? 1 : 0)) {
            *out = negative ? -value : value;
            return true;
        }
    }
    const char* end = text + length;
    // Leading spaces are skipped here. Trailing ones make r.ptr stop short of end, which leads to
    // the double reading, and that fails on them too.
    while (text < end && *text == ' ')
        ++text;
    long long value = 0;
    const auto r = std::from_chars(text, end, value);
    if (r.ec != std::errc() || r.ptr != end) {
        // "12.0" is an integer too; "12.5" is not.
        double d = 0;
        // Example: "1e3" fails from_chars as an integer, reads as 1000.0 and becomes 1000, while
        // "12.5" is refused because it is not whole. The 9.2e18 bound keeps the cast within
        // qint64.
        if (!ToDouble(text, static_cast<int>(end - text), &d) || d != std::trunc(d) ||
            std::fabs(d) > 9.2e18)
            return false;
        value = static_cast<long long>(d);
    }
    *out = value;
    return true;
}

bool ToDouble(const char* text, int length, double* out)
{
    // A plain decimal of up to 15 digits is its digits over a power of ten,
    // both exact as doubles, so their quotient is the nearest double as well.
    if (length > 0 && length <= 17) {
        static constexpr double kTens[] = {1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8,
                                           1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
        const bool negative = text[0] == '-';
        int at = negative ? 1 : 0;
        qint64 digits = 0;
        int count = 0;
        int decimals = -1;
        for (; at < length; ++at) {
            const char c = text[at];
            if (c >= '0' && c <= '9') {
                digits = digits * 10 + (c - '0');
                ++count;
                // decimals counts only the digits after the point; -1 means no point has been
                // seen, and a second point ends the loop.
                if (decimals >= 0)
                    ++decimals;
            } else if (c == '.' && decimals < 0) {
                decimals = 0;
            } else {
                break;
            }
        }
        if (at == length && count > 0 && count <= 15) {
            // Example: "-3.25" gives digits 325 and decimals 2, so the value is 325 / 1e2 = 3.25,
            // then negated; "12." has decimals 0 and is divided by 1.
            const double value = static_cast<double>(digits) / kTens[decimals > 0 ? decimals : 0];
            *out = negative ? -value : value;
            return true;
        }
    }
    const char* end = text + length;
    while (text < end && *text == ' ')
        ++text;
    // Exponents, more than 15 digits and leading spaces end up here, and from_chars must consume
    // everything after the spaces.
    const auto r = std::from_chars(text, end, *out);
    return r.ec == std::errc() && r.ptr == end;
}

CDateTime ToDate(const char* text, int length)
{
    // The stored form, read without building a string.
    if (length == 19 && text[4] == '-' && text[7] == '-' && (text[10] == ' ' || text[10] == 'T') &&
        text[13] == ':' && text[16] == ':') {
        const QDate date = StoredDay(text);
        const int hour = TwoDigits(text + 11);
        const int minute = TwoDigits(text + 14);
        const int second = TwoDigits(text + 17);
        if (!date.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
            second > 59)
            return {};
        // Example: 14:30:05 gives ((14 * 60 + 30) * 60 + 5) * 1000 = 52,205,000 ms since the start
        // of the day.
        return CDateTime(
            date, QTime::fromMSecsSinceStartOfDay(((hour * 60 + minute) * 60 + second) * 1000));
    }
    // Any other length or layout goes through CDateTime::Parse on a UTF-8 decoded copy.
    return CDateTime::Parse(QString::fromUtf8(text, length));
}

} // namespace RowStoreText

QVariant IRowStore::Value(int row, int column) const
{
    bool ok = true;
    // Dispatches on the stored type through the virtual accessors; only the date case looks at the
    // ok flag.
    switch (Type(row, column)) {
    case CellType::Null:
        return QVariant();
    case CellType::Int:
        return QVariant(Int(row, column, &ok));
    case CellType::Bool:
        // A Bool cell is read as an integer, and any value other than 0 gives true.
        return QVariant(Int(row, column, &ok) != 0);
    case CellType::Double:
        return QVariant(Double(row, column, &ok));
    case CellType::Text:
        return QVariant(Text(row, column));
    case CellType::Blob:
        return QVariant(Bytes(row, column));
    case CellType::Date: {
        const CDateTime d = Date(row, column, &ok);
        // A date cell that does not read becomes its text, so its content is not lost.
        return ok ? QVariant::fromValue(d) : QVariant(Text(row, column));
    }
    }
    return QVariant();
}

CPackedRows::~CPackedRows()
{
    // m_blockSizes runs parallel to m_blocks, so each block goes back to the pool with the size it
    // was taken with.
    for (std::size_t i = 0; i < m_blocks.size(); ++i)
        CBlockPool::Instance().Give(std::move(m_blocks[i]), m_blockSizes[i]);
}

std::size_t CPackedRows::MemoryUsed() const
{
    // Every index page counts at its full size, the partly used last one included, and so does
    // every block with its free tail.
    std::size_t bytes = m_index.size() * (std::size_t(1) << kIndexShift) * sizeof(const char*);
    for (std::size_t size : m_blockSizes)
        bytes += size;
    return bytes;
}

void CPackedRows::NewBlock(std::size_t needed)
{
    // Block sizes double from kFirstBlock up to kLargestBlock, so a large result needs few
    // allocations; a row bigger than that still gets a block of its own size. Whatever is left at
    // the end of the old block stays unused.
    std::size_t size =
        m_blockSizes.empty() ? kFirstBlock : qMin(m_blockSizes.back() * 2, kLargestBlock);
    size = qMax(size, needed);
    m_blocks.push_back(CBlockPool::Instance().Take(size));
    m_blockSizes.push_back(size);
    m_free = m_blocks.back().get();
    m_left = size;
}

void CPackedRows::StartRow(std::size_t firstCell)
{
    // There must be room for the offset table and the first cell together, so a row never starts
    // in a block that its first cell would have to leave.
    const std::size_t table = sizeof(std::uint32_t) * static_cast<std::size_t>(m_columns);
    if (table + firstCell > m_left)
        NewBlock(table + firstCell);
    m_row = m_free;
    m_free += table;
    m_left -= table;
    const std::size_t block = static_cast<std::size_t>(m_rows) >> kIndexShift;
    // Rows arrive in order, so a new index page is needed exactly when m_rows reaches the next
    // multiple of 1 << kIndexShift.
    if (block == m_index.size())
        m_index.push_back(
            std::make_unique_for_overwrite<const char*[]>(std::size_t(1) << kIndexShift));
    // Row m_rows lives in page m_rows >> kIndexShift, at slot m_rows & ((1 << kIndexShift) - 1).
    m_index[block][static_cast<std::size_t>(m_rows) & ((1u << kIndexShift) - 1)] = m_row;
}

char* CPackedRows::StartCell(CellType type, std::size_t payload)
{
    const std::size_t needed = 1 + payload;
    // m_cellInRow counts the cells already written in the current row, and the first cell opens
    // the row and reserves its offset table.
    if (m_cellInRow == 0) {
        StartRow(needed);
    } else if (needed > m_left) {
        // A row never spans blocks: what there is of it moves on.
        const std::size_t used = static_cast<std::size_t>(m_free - m_row);
        const char* old = m_row;
        NewBlock(used + needed);
        // The offsets in the table are relative to the row start, so the copied ones stay correct;
        // the old copy is left behind unused, and the index entry below is pointed at the new
        // start.
        std::memcpy(m_free, old, used);
        m_row = m_free;
        m_free += used;
        m_left -= used;
        m_index[static_cast<std::size_t>(m_rows) >> kIndexShift]
               [static_cast<std::size_t>(m_rows) & ((1u << kIndexShift) - 1)] = m_row;
    }
    // The cell's offset from the row start goes into slot m_cellInRow of the table, and its 32
    // bits bound a row to 4 GiB.
    const auto offset = static_cast<std::uint32_t>(m_free - m_row);
    std::memcpy(m_row + sizeof(offset) * static_cast<std::size_t>(m_cellInRow), &offset,
                sizeof(offset));
    char* cell = m_free;
    *cell = static_cast<char>(type);
    m_free += needed;
    m_left -= needed;
    // After the last column the row is complete and counted. Callers must add exactly m_columns
    // cells per row, in column order, or later cells land in the wrong row.
    if (++m_cellInRow == m_columns) {
        m_cellInRow = 0;
        ++m_rows;
    }
    return cell + 1;
}

void CPackedRows::AddInt(qint64 value)
{
    std::memcpy(StartCell(CellType::Int, sizeof(value)), &value, sizeof(value));
}

void CPackedRows::AddDouble(double value)
{
    std::memcpy(StartCell(CellType::Double, sizeof(value)), &value, sizeof(value));
}

void CPackedRows::AddText(const char* utf8, int length)
{
    char* p = StartCell(CellType::Text, sizeof(length) + static_cast<std::size_t>(length));
    // The layout is an int length followed by that many bytes with no terminator, which View reads
    // back the same way.
    std::memcpy(p, &length, sizeof(length));
    if (length > 0) // an empty value may come without a buffer
        std::memcpy(p + sizeof(length), utf8, static_cast<std::size_t>(length));
}

void CPackedRows::AddBlob(const void* data, int length)
{
    char* p = StartCell(CellType::Blob, sizeof(length) + static_cast<std::size_t>(length));
    std::memcpy(p, &length, sizeof(length));
    if (length > 0) // a zero-length blob comes as a null pointer
        std::memcpy(p + sizeof(length), data, static_cast<std::size_t>(length));
}

void CPackedRows::AddVariant(const QVariant& value)
{
    if (value.isNull()) {
        AddNull();
        return;
    }
    // Integers, shorts and bools all become Int cells, so a bool added here reads back with type
    // Int, not Bool; a float is widened to a Double cell.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::Bool:
        AddInt(value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        AddDouble(value.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        AddBlob(bytes.constData(), static_cast<int>(bytes.size()));
        return;
    }
    default:
        break;
    }
    // Everything else, unsigned 64-bit values and dates included, is stored as UTF-8 text; a
    // CDateTime goes in as its ISO text, which Date() parses back.
    const QByteArray text = value.metaType() == QMetaType::fromType<CDateTime>()
                                ? value.value<CDateTime>().ToIsoText().toUtf8()
                                : value.toString().toUtf8();
    AddText(text.constData(), static_cast<int>(text.size()));
}

CCellView CPackedRows::View(int row, int column) const
{
    const char* cell = Cell(row, column);
    CCellView v;
    // The type byte comes first; for Null, Bool and Date cells no payload is decoded here.
    v.type = static_cast<CellType>(*cell);
    switch (v.type) {
    case CellType::Int:
        v.integer = Read<qint64>(cell + 1);
        break;
    case CellType::Double:
        v.real = Read<double>(cell + 1);
        break;
    case CellType::Text:
    case CellType::Blob:
        v.length = Read<int>(cell + 1);
        // data points into the store's own block, so the view is only usable while that store
        // still holds its blocks.
        v.data = cell + 1 + sizeof(int);
        break;
    default:
        break;
    }
    return v;
}

CellType CPackedRows::Type(int row, int column) const
{
    return static_cast<CellType>(*Cell(row, column));
}

qint64 CPackedRows::Int(int row, int column, bool* ok) const
{
    return View(row, column).Int(ok);
}

double CPackedRows::Double(int row, int column, bool* ok) const
{
    return View(row, column).Double(ok);
}

QString CPackedRows::Text(int row, int column) const
{
    return View(row, column).Text();
}

QByteArray CPackedRows::Bytes(int row, int column) const
{
    return View(row, column).Bytes();
}

CDateTime CPackedRows::Date(int row, int column, bool* ok) const
{
    return View(row, column).Date(ok);
}

// ---- Cells -------------------------------------------------------------------------

qint64 CCellView::Int(bool* ok) const
{
    *ok = true;
    switch (type) {
    case CellType::Int:
    case CellType::Bool:
        return integer;
    case CellType::Double:
        *ok = real == std::trunc(real) && std::fabs(real) < 9.2e18;
        return *ok ? static_cast<qint64>(real) : 0;
    case CellType::Text: {
        qint64 value = 0;
        *ok = RowStoreText::ToInt(data, length, &value);
        return value;
    }
    default:
        *ok = false;
        return 0;
    }
}

double CCellView::Double(bool* ok) const
{
    *ok = true;
    switch (type) {
    case CellType::Int:
    case CellType::Bool:
        return static_cast<double>(integer);
    case CellType::Double:
        return real;
    case CellType::Text: {
        double value = 0;
        *ok = RowStoreText::ToDouble(data, length, &value);
        return value;
    }
    default:
        *ok = false;
        return 0;
    }
}

QString CCellView::Text() const
{
    switch (type) {
    case CellType::Int:
        return QString::number(integer);
    case CellType::Double:
        // 15 significant digits print 0.1 as "0.1", where 17 digits would show the binary error.
        return QString::number(real, 'g', 15);
    case CellType::Text:
    case CellType::Blob:
        return TextFromUtf8(data, length);
    default:
        return QString();
    }
}

QByteArray CCellView::Bytes() const
{
    // Text and blob cells give their raw bytes; numbers give their printed text as UTF-8, and
    // other cells the empty result of Text().
    if (type == CellType::Blob || type == CellType::Text)
        return QByteArray(data, length);
    return Text().toUtf8();
}

CDateTime CCellView::Date(bool* ok) const
{
    // Text cells are parsed, and ok reports whether the parse gave a valid value.
    if (type == CellType::Text) {
        const CDateTime value = RowStoreText::ToDate(data, length);
        *ok = value.IsValid();
        return value;
    }
    CDateTime value;
    switch (type) {
    case CellType::Int:
    case CellType::Double: {
        // A number is a day count since 30 December 1899.
        bool numeric = false;
        // An Int cell also goes through Double(), so both number types reach FromOle as a double,
        // and ok then comes from IsValid alone.
        value = CDateTime::FromOle(Double(&numeric));
        break;
    }
    default:
        break;
    }
    *ok = value.IsValid();
    return value;
}

// ---- Cell references -----------------------------------------------------------------

CCellRef::CCellRef(const QVariant& value)
    : m_own(std::make_shared<CPackedRows>(1))
{
    // The value becomes the only cell of a one-column store, which m_own owns, so it lives as long
    // as the reference holding it.
    m_own->AddVariant(value);
    m_store = m_own.get();
}

qint64 CCellRef::Int(bool* ok) const
{
    bool local = false;
    // ok may be null, in which case the flag goes to a local. It is cleared first, so a NULL cell
    // reports false with a result of 0.
    bool& good = ok ? *ok : local;
    good = false;
    return IsNull() ? 0 : m_store->Int(m_row, m_column, &good);
}

double CCellRef::Double(bool* ok) const
{
    bool local = false;
    bool& good = ok ? *ok : local;
    good = false;
    return IsNull() ? 0 : m_store->Double(m_row, m_column, &good);
}

QString CCellRef::Text() const
{
    // A NULL cell gives a null QString without asking the store.
    return IsNull() ? QString() : m_store->Text(m_row, m_column);
}

CDateTime CCellRef::Date(bool* ok) const
{
    bool local = false;
    bool& good = ok ? *ok : local;
    good = false;
    // A NULL cell gives a default CDateTime with ok false.
    return IsNull() ? CDateTime() : m_store->Date(m_row, m_column, &good);
}
