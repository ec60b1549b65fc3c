#ifndef DIALOG_CHANGELOCKPWD_H
#define DIALOG_CHANGELOCKPWD_H

#include <QDialog>

class CBaseTitleBar;
class CPublicManager;
class QLabel;
class QLineEdit;
class QPushButton;

// Creates, changes or verifies the password of the password lock. Accepted
// only when the fields pass the checks of its mode; the caller stores the
// new password's digest.
class Dialog_ChangeLockPwd : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kCreate = 0;
    static constexpr int kChange = 1;
    static constexpr int kVerify = 2;

    explicit Dialog_ChangeLockPwd(int mode, QWidget *parent = nullptr);
    ~Dialog_ChangeLockPwd() override;

    QString newPassword() const;
    // Empties the fields and the error before the dialog is used again.
    void clearInputs();
    int mode() const { return m_mode; }

private:
    void buildForm();
    void applyMode();
    void onConfirm();
    QString newPasswordMessage() const;
    QLineEdit *passwordRow(const QString &labelName, const QString &label, const QString &editName,
                           const QString &placeholder, QLabel **labelOut);

    CPublicManager *m_store = nullptr;
    int m_mode = kCreate;
    double m_scale = 1.0;
    QWidget *m_background = nullptr;
    CBaseTitleBar *m_titleBar = nullptr;
    QLabel *m_originalLabel = nullptr;
    QLineEdit *m_original = nullptr;
    QLabel *m_newLabel = nullptr;
    QLineEdit *m_new = nullptr;
    QLabel *m_confirmLabel = nullptr;
    QLineEdit *m_confirm = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

#endif
