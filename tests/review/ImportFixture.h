/*
 * Gives the import tests a way to build data lines and to run the import dialog as a user would.
 * DataLine builds one line in the export's field order, and MakeFile writes a whole file the way
 * an export does: database name first, then the header, then the lines.
 * ImportTimeSheetsTest::Import runs the dialog on such a file. It copies the status, the counters
 * and the error-file name into members that the tests check afterwards.
 */
#pragma once

#include "data/ConnectionString.h"
#include "review/ImportTimeSheetsDlg.h"
#include "review/TimeSheetFile.h"
#include "tests/review/ExchangeFixture.h"
#include "ui/ResourceIds.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

namespace Exchange {

// A data line as the export writes it; times as minutes, 1440 the end of the day.
inline QString DataLine(int emp, int proj, int order, int task, const QString& workType,
                        const QString& comment, int timeId, const QDate& day, int start, int stop,
                        const QString& objectType = QString(), const QString& objectId = QString())
{
    // Minute 1440, the end of the day, is clamped to 1439 and so written as 23:59:00; 540 becomes
    // 09:00:00.
    const auto at = [&day](int minute) {
        const int m = qMin(minute, 1439);
        return day.toString(QStringLiteral("dd/MM/yyyy")) +
               QString::asprintf(" %02d:%02d:00", m / 60, m % 60);
    };
    // Fifteen comma-separated fields, the last one empty: employee, project, order, hours fixed at
    // 1, task, comment, cost fixed at 100, work type, TimeID, start, stop, work day, object type
    // and object id. The two-argument arg puts the comment in %5 and the work type in %6.
    return QStringLiteral("%1,%2,%3,1.000000,%4,%5,100.000000,%6,%7,%8,%9,")
               .arg(emp)
               .arg(proj)
               .arg(order)
               .arg(task)
               .arg(comment, workType)
               .arg(timeId)
               .arg(at(start), at(stop)) +
           day.toString(QStringLiteral("dd/MM/yyyy")) +
           QStringLiteral(",%1,%2,").arg(objectType, objectId);
}

} // namespace Exchange

// Imports files through the import dialog, as the user does.
class ImportTimeSheetsTest : public ExchangeTest {
protected:
    using Step = std::function<void(CImportTimeSheetsDlg&)>;

    // Imports the file with the dialog; the status line afterwards.
    QString Import(const QString& file, const Step& before = {}, CDummyDlg* hub = nullptr)
    {
        QString status;
        CImportTimeSheetsDlg dlg(m_db, hub);
        Exchange::RunModal<CImportTimeSheetsDlg>(dlg, [&](CImportTimeSheetsDlg& d) {
            d.SetFileName(file);
            if (before)
                before(d);
            d.OnCommand(IDOK);
            // One screenshot per imported file, named after the file's base name.
            Exchange::Picture(d, QStringLiteral("import-%1.png").arg(QFileInfo(file).baseName()));
            // Only when a step has shown the dialog: the report label must be at least as tall as
            // its text needs at its width, so no line is clipped.
            if (d.isVisible()) {
                // Every line of the report shows in the window as laid out.
                QApplication::processEvents();
                const auto* report = d.Control<QLabel>(CImportTimeSheetsDlg::kIdStatus);
                m_reportWhole = report->height() >= report->heightForWidth(report->width());
            }
            status = d.StatusText();
            // The counters are copied while the dialog still exists.
            m_imported = d.Imported();
            m_refused = d.Refused();
            m_errorFile = d.ErrorFile();
            m_linesRead = d.LinesRead();
            m_headerLines = d.HeaderLines();
        });
        return status;
    }
    // A file of this database with the header and the lines.
    QString MakeFile(const QString& name, const QStringList& lines,
                     const QString& database = QString())
    {
        const QString file = File(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        // A null database means this connection's name; an empty but non-null one writes an empty
        // first line.
        const QString first =
            database.isNull() ? CConnectionString(m_connectionString).DatabaseName() : database;
        // The file ends with a line break, as an export does.
        EXPECT_TRUE(Exchange::WriteAll(
            file,
            (QStringList{first, TimeSheetFile::kHeader} + lines).join(QLatin1Char('\n')).toUtf8() +
                '\n'));
        return file;
    }
    // Many entries of Ann's, one a day.
    QStringList ManyLines(int count)
    {
        // Each line falls on its own day, so the entries never overlap one another; all of them
        // carry TimeID 1.
        QStringList lines;
        for (int i = 0; i < count; ++i)
            lines << Exchange::DataLine(Exchange::kAnn, Exchange::kApollo, Exchange::kApolloOrder,
                                        Exchange::kBuild, "2", "bulk", 1,
                                        QDate(2027, 1, 1).addDays(i), 540, 600);
        return lines;
    }
    QStringList Messages() const { return CRecordingMessages::Current().Texts(); }

    // -1 until an Import has run.
    int m_imported = -1;
    int m_refused = -1;
    int m_linesRead = -1;
    int m_headerLines = -1;
    bool m_reportWhole = false;
    QString m_errorFile;
};
