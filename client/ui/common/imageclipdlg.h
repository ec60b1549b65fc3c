#ifndef IMAGECLIPDLG_H
#define IMAGECLIPDLG_H

#include <QDialog>
#include <QPoint>

class CBaseTitleBar;
class ImageClipHelper;
class QPushButton;
class Widget_ClientTips;

// Lets the author frame a head image (clip type 1, a circle) or a book cover
// (clip type 2, a rectangle) before it goes to the service. The use button
// writes the framed part into the per-user data folder, named by the MD5 of
// its bytes, and ends the dialog accepted; savedPath() then names the file.
class ImageClipDlg : public QDialog
{
    Q_OBJECT
public:
    explicit ImageClipDlg(QWidget *parent = nullptr, int clipType = 1);
    ~ImageClipDlg() override;

    void setImage(const QString &path);
    QString savedPath() const;
    ImageClipHelper *clipArea() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void buildForm();
    void onConfirm();
    QString writtenSuffix() const;
    QString clipFolder() const;
    void refuse(const QString &text);

    QWidget *m_background = nullptr;
    CBaseTitleBar *m_titleBar = nullptr;
    ImageClipHelper *m_clipArea = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
    Widget_ClientTips *m_tips = nullptr;
    QString m_savedPath;
    QString m_suffix;
    bool m_dragging = false;
    QPoint m_dragOffset;
    int m_clipType = 1;
};

#endif
