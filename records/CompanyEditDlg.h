#pragma once

#include "data/ContactTypes.h"
#include "data/RowImage.h"
#include "ui/DialogBase.h"

class CDBClass;
class CRichTextCtrl;
class QLabel;
class QListWidget;

// Changes a company's name, address, numbers, web page, comment and
// business types; the company is the row it was opened with, as read. Update
// writes what the user changed, only while the company still holds what the
// dialog read; otherwise the dialog stays open and shows it as stored.
class CCompanyEditDlg : public CDialogBase {
    Q_OBJECT
public:
    enum : int {
        IDD = 12821,
        kIdPhone = 1158,
        kIdName = 1159,
        kIdWeb = 1161,
        kIdFax = 1162,
        kIdAddress1 = 1178,
        kIdComment = 1263,
        kIdBusinessTypes = 1412,
        kIdNameAtOpening = 12814,
        kIdAddress2 = 12820,
        kIdAddress3 = 12822,
    };

    // `row`: the company as read (CCompanyValues::Like).
    CCompanyEditDlg(CDBClass& db, const CRowImage& row, QWidget* parent = nullptr);

    const CCompanyValues& Company() const { return m_company; }
    // The name as stored (after OK).
    const QString& StoredName() const { return m_nameAtOpening; }
    // The company was found gone on Update: nothing was written.
    bool Refused() const { return m_refused; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(bool saveAndValidate) override;
    void OnOK() override;

private:
    // The business types selected in the list, by id.
    QList<int> SelectedTypes() const;
    void SelectTypes(const QList<int>& ids);
    // The company and its types as stored now; false when they could not be read.
    bool ReadStored(CRowImage& row, QList<int>& types);

    CDBClass& m_db;
    int m_companyId;
    CRowImage m_asRead;
    CCompanyValues m_company;
    // The texts as opened: those left so are not cut to their columns, and
    // only those changed are written.
    CCompanyValues m_opened;
    // The types the list showed selected when opened.
    QList<int> m_openedTypes;
    bool m_refused = false;
    QString m_nameAtOpening;
    // The comment as stored: written back as it was unless edited.
    QString m_storedComment;
    QLabel* m_openingName;
    CRichTextCtrl* m_comment;
    QListWidget* m_types;
};
