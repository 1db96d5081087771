// The booked hours of a span of the day by the booking interval, and the
// cost the time sheet shows for them.
#include "data/DBClass.h"

#include "platform/LocalTime.h"

#include <cmath>

CDateTime CDBClass::MinutesOnDay(const QDate& day, int minute)
{
    if (minute >= 1440)
        return CDateTime(day, QTime(23, 59));
    if (minute <= 0)
        return CDateTime(day);
    return CDateTime(day, QTime(minute / 60, minute % 60));
}

bool CDBClass::RoundToBookingInterval(const QDate& day, int a, int b, double& hours) const
{
    const int minutes = CLocalTime::ElapsedMinutes(day, a, b);
    hours = minutes;
    const int interval = m_startup.BookingInterval;
    if (interval != 6 && interval != 15)
        return false;
    const int n = minutes / interval;
    const int m = static_cast<int>(n * interval * 100 + 0.5) / 100;
    hours = std::trunc(m * 1.6666666666666667) * 0.01;
    return true;
}

bool CDBClass::FormatEntryCost(QString& out, int projId, int orderId, int start, int stop,
                               int empId, const QDate& day)
{
    double rate = 0;
    QString code;
    double hours = 0;
    if (!GetOrderCodeAndRate(projId, orderId, rate, code) ||
        !RoundToBookingInterval(day.isValid() ? day : m_displayedDay, start, stop, hours))
        return false;
    double factor = 1.0;
    GetEmpRateFactor(empId, factor);
    // Whole cents: truncating the float would turn 0.29 into 0.28.
    const qint64 cents = std::llround(rate * factor * hours * 100.0);
    const qint64 whole = std::llabs(cents);
    out = QString::asprintf("%s%lld.%02lld", cents < 0 ? "-" : "", whole / 100, whole % 100);
    return true;
}
