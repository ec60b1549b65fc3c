#ifndef RZMESSAGEBOX_H
#define RZMESSAGEBOX_H

#include <QDialog>
#include <QHash>
#include <QList>
#include <QMessageBox>

class CBaseTitleBar;
class QHBoxLayout;
class QLabel;
class QPushButton;

// The program's own modal message box: the common title bar, one centred
// text and a right-aligned row of buttons. exec() returns the standard-button
// value of a standard button, the position of a caption button in the order
// it was added, 512 for Escape or a window close and -1 for reject().
class RzMessageBox : public QDialog
{
    Q_OBJECT
public:
    // The result of Escape and of closing the window.
    static constexpr int kEscapeResult = QMessageBox::Escape;

    explicit RzMessageBox(QWidget *parent = nullptr);
    RzMessageBox(int iconKind, const QString &title, const QString &text, QWidget *parent = nullptr);
    ~RzMessageBox() override;

    void setTitle(const QString &title);
    void setText(const QString &text);
    QLabel *textLabel() const;

    QPushButton *addButton(const QString &caption);
    void addButton(QMessageBox::StandardButton button);
    void setDefaultButton(QMessageBox::StandardButton button);

    static int information(QWidget *parent, const QString &title, const QString &text,
                           int buttons, int defaultButton);
    static int question(QWidget *parent, const QString &title, const QString &text,
                        const QString &first, const QString &second, int defaultIndex);
    static int warning(QWidget *parent, const QString &title, const QString &text,
                       const QString &first, const QString &second, int defaultIndex);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

public slots:
    void reject() override;

private slots:
    void onButtonClicked();

private:
    void buildForm();
    void setUpWindow();
    void fitHeightToText();
    QPushButton *createButton(const QString &caption);
    void makeDefault(QPushButton *button);
    void setDefaultCaptionButton(int index);
    bool isNegativeCaption(const QString &caption) const;
    QString standardCaption(QMessageBox::StandardButton button) const;
    static int askWithCaptions(int iconKind, QWidget *parent, const QString &title, const QString &text,
                               const QString &first, const QString &second, int defaultIndex);

    QWidget *m_background = nullptr;
    CBaseTitleBar *m_titleBar = nullptr;
    QLabel *m_label = nullptr;
    QHBoxLayout *m_buttonLayout = nullptr;
    QHash<int, QPushButton *> m_standardButtons;
    QList<QPushButton *> m_customButtons;
};

#endif
