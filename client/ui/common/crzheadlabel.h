#ifndef CRZHEADLABEL_H
#define CRZHEADLABEL_H

#include <QLabel>

class QPushButton;

// The round avatar of the user-information dialog; while hovered a button
// over it offers to choose another picture file.
class CRzHeadLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CRzHeadLabel(QWidget *parent = nullptr);
    ~CRzHeadLabel() override;

    void setModifyImage(const QString &path);
    // 0 round, 1 plain; other shapes draw nothing.
    void setShape(int shape);
    void setRingWidth(int pixels);
    QPushButton *modifyButton() const;

signals:
    void sigPath(QString path);

public slots:
    void onDealModific();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPushButton *m_modifyButton = nullptr;
    int m_shape = 0;
    QString m_filter = QStringLiteral("*.jpg *.png *.gif *.bmp *.jpeg *.JPG *.PNG *.GIF *.BMP *.JPEG");
    int m_ringWidth = 0;
};

#endif
