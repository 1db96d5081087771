#pragma once

#include "data/RowImage.h"
#include "records/CommentRow.h"
#include "ui/DialogBase.h"
#include "ui/TipButton.h"

class CDBClass;
class CProjectCommentSet;
class CRichTextCtrl;
class CRichTextMenu;
class ICommentListOwner;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Comment Edit": one comment of the comments window's list. Update writes
// it back and stays open, Done marks it actioned now, and "<<" and ">>"
// step through the window's list without closing.
class CCmtViewDlg : public CDialogBase, public ITipButtonOwner {
    Q_OBJECT
public:
    enum : int {
        kIdEntered = 1093,
        kIdActioned = 1094,
        kIdProject = 1055,
        kIdContact = 1099,
        kIdStatus = 1104,
        kIdPriority = 1106,
        kIdNext = 1197,
        kIdPrevious = 1198,
        kIdComment = 1247,
        kIdDetails = 1248,
        kIdTask = 1309,
        kIdReference = 1395,
        kIdDone = 1423,
        kIdUser = 12809,
        kIdCompany = 12827,
    };

    CCmtViewDlg(ICommentListOwner* owner, int row, const CCommentTexts& texts, int commentId,
                CDBClass& db, QWidget* parent = nullptr);

    // The owner steps to another row of its list.
    void Reload(int row, const CCommentTexts& texts, int commentId);

    bool OnCommand(int id) override;
    // "<<" and ">>".
    void OnTipButtonClick(int id) override;
    void OnDone();

    int Row() const { return m_row; }
    int CommentId() const { return m_commentId; }
    const CCommentTexts& Texts() const { return m_texts; }
    // "low" 3, "high" 1, anything else 2, ignoring case.
    static int PriorityIndex(const QString& text);

protected:
    bool OnInitDialog() override;
    // Update: writes and stays open.
    void OnOK() override;
    void OnCancel() override;

private:
    // What the dialog shows of the comment, as it loaded it or as the user
    // left it: the fields an update writes when they changed.
    struct CFields {
        int projId = -1;
        int empId = -1;
        int companyId = -1;
        int taskId = -1;
        int priority = 2;
        QString status;
        QString contact;
        QString reference;
        QString comment;
        QString details;
    };
    CFields Fields() const;
    // After a load, the fields the user had changed (edited against loaded)
    // show what the user made of them again.
    void KeepEdits(const CFields& loaded, const CFields& edited);

    void BuildControls();
    void Load();
    void FillCombos(int projId, int empId, int companyId, int taskId, const QString& status,
                    const QString& contact);
    void UpdateButtons();
    void OnSelChangeCompany();
    void OnSelChangeProject();
    // The write of the columns the user changed, guarded: true when written;
    // otherwise the user has been told and the dialog shows the row as stored.
    bool Write(const CRowImage& changes, const QString& notDone);
    void RowGone();

    ICommentListOwner* m_owner;
    CDBClass& m_db;
    int m_row;
    CCommentTexts m_texts;
    int m_commentId;
    // The row as read when loaded (invalid when it was not there).
    CRowImage m_asRead;
    CFields m_loaded;
    QString m_userName;

    QLabel* m_entered = nullptr;
    QLabel* m_actioned = nullptr;
    QComboBox* m_project = nullptr;
    QComboBox* m_user = nullptr;
    QComboBox* m_company = nullptr;
    QComboBox* m_contact = nullptr;
    QComboBox* m_status = nullptr;
    QComboBox* m_priority = nullptr;
    QComboBox* m_task = nullptr;
    QLineEdit* m_reference = nullptr;
    CRichTextCtrl* m_comment = nullptr;
    CRichTextCtrl* m_details = nullptr;
    CTipButton* m_previous = nullptr;
    CTipButton* m_next = nullptr;
    QPushButton* m_done = nullptr;
    QPushButton* m_update = nullptr;
    CRichTextMenu* m_textMenu = nullptr;
};
