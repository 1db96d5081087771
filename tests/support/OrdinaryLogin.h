#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// The test acts as an ordinary login for a while: file rights stop it as
// they stop a user of the program. A run as root, whom no file right stops,
// takes the rights of "nobody" until the object goes; any other run is an
// ordinary login already.
class COrdinaryLogin {
public:
    static constexpr uid_t kNobody = 65534;

    COrdinaryLogin()
    {
        if (::geteuid() != 0)
            return;
        if (::setegid(kNobody) == 0) {
            if (::seteuid(kNobody) == 0)
                m_switched = true;
            else
                (void)::setegid(0);
        }
    }
    ~COrdinaryLogin()
    {
        if (m_switched) {
            (void)::seteuid(0);
            (void)::setegid(0);
        }
    }
    COrdinaryLogin(const COrdinaryLogin&) = delete;
    COrdinaryLogin& operator=(const COrdinaryLogin&) = delete;

    static bool Ordinary() { return ::geteuid() != 0; }

    // A folder of the login's own in `parent`, made before it acts, which it
    // can reach and write.
    static QString MakeFolder(const QString& parent, const QString& name)
    {
        const QString path = parent + QLatin1Char('/') + name;
        QDir().mkpath(path);
        if (::geteuid() == 0) {
            ::chmod(QFile::encodeName(parent).constData(), 0711);
            (void)::chown(QFile::encodeName(path).constData(), kNobody, kNobody);
        }
        return path;
    }

private:
    bool m_switched = false;
};
