#ifndef WIDGET_SENSITIVEWORDS_H
#define WIDGET_SENSITIVEWORDS_H

#include <QWidget>

class CBaseTitleBar;
class CPublicManager;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// The writing window's sensitive-word check: which lists to check, the
// author's own list to edit and save, and after a check the number of hits
// and how to treat them in the chapter. A child window of the editor area;
// closing only hides it, and every showing starts from the settings page.
class Widget_SensitiveWords : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_SensitiveWords(QWidget *parent = nullptr);
    ~Widget_SensitiveWords() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    QWidget *buildSettingPage();
    QWidget *buildResultPage();
    QPushButton *addButton(QWidget *parent, const char *name, const QString &text, int width, int height);
    void connectControls();
    void setStatusBit(int bit, bool on);
    void setEditing(bool editing);
    void cancelEdit();
    void saveEdit();
    void check();
    void treat();

    CPublicManager *m_store = nullptr;
    QWidget *m_background = nullptr;
    CBaseTitleBar *m_titleBar = nullptr;
    QStackedWidget *m_pages = nullptr;
    QCheckBox *m_normal = nullptr;
    QCheckBox *m_custom = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_saveEdit = nullptr;
    QPushButton *m_cancelEdit = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_result = nullptr;
    QButtonGroup *m_treatments = nullptr;
    QPushButton *m_replace = nullptr;
    QPushButton *m_return = nullptr;
};

#endif
