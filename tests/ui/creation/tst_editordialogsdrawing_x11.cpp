#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>

#include <algorithm>
#include <functional>
#include <memory>

#include "../common/scaledrun.h"
#include "manager/cqssmanager.h"
#include "screenshots.h"
#include "testmain.h"
#include "ui/creation/dialog_reboot.h"
#include "ui/creation/dialog_remuneration.h"
#include "ui/creation/dialog_writinglock.h"
#include "ui/creation/sub/ccolordialog.h"
#include "ui/creation/sub/dialog_writingsettings.h"

// The editor's small dialogs, the colour dialog and each page of the
// writing settings as the display shows them in the light and the dark
// theme: every text legible and whole, every check box and radio button
// drawn in the theme; the colour dialog and the writing
// settings also at the factor 1.5, in a child process. With
// QUILLORY_SHOT_DIR set the pictures are kept there.

namespace {
using DialogMaker = std::function<QDialog *()>;

// Pixels that stand out from the widget's own background colour, read at
// its top left corner, where nothing is drawn.
int pixelsOffCorner(const QImage &image)
{
    const QColor background = image.pixelColor(1, 1);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAbs(image.pixelColor(x, y).lightness() - background.lightness()) > 60;
    }
    return count;
}

// What is wrong with the mark of a check box or radio button as the display
// shows it, empty when nothing: an empty box must not stand out as a light
// patch from a dark window (or a dark one from a light window), and a check
// mark or dot must stand out from its box.
QString markFault(QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    const bool radio = qobject_cast<QRadioButton *>(button);
    const QRect mark = button->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, button);
    const QImage shot = screenshot(button);
    const QColor window = shot.pixelColor(shot.width() - 1, 0);
    const QImage box = shot.copy(mark);
    if (!button->isChecked()) {
        const QColor inside = box.pixelColor(box.width() / 2, box.height() / 2);
        if (qAbs(inside.lightness() - window.lightness()) > 60)
            return QStringLiteral("empty box %1 on %2").arg(inside.name(), window.name());
        return QString();
    }
    // Inside the border, half-way down the left side: the box's own fill.
    const QColor fill = box.pixelColor(2, box.height() / 2);
    if (contrastingPixels(box, fill) < 4)
        return QStringLiteral("mark lost in its box %1").arg(fill.name());
    return QString();
}
}

Q_DECLARE_METATYPE(DialogMaker)

class TestEditorDialogsDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void dialogs_data();
    void dialogs();
    void atFactorOneAndAHalf();
};

void TestEditorDialogsDrawing::initTestCase()
{
    QVERIFY(TestEnvironment::loadTranslation());
    CQssManager *manager = CQssManager::instance();
    manager->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    manager->setQssStyle(STYLE_DARK, QStringLiteral(":/res/qss/dark.qss"));
}

void TestEditorDialogsDrawing::cleanup()
{
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
}

void TestEditorDialogsDrawing::dialogs_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<DialogMaker>("make");
    const auto settingsPage = [](const char *button) {
        return DialogMaker([button] {
            auto *dialog = new Dialog_WritingSettings(nullptr);
            dialog->findChild<QAbstractButton *>(QLatin1String(button))->click();
            return dialog;
        });
    };
    QList<QPair<QString, DialogMaker>> dialogs = {
        {QStringLiteral("remuneration"),
         [] {
             auto *dialog = new Dialog_Remuneration;
             dialog->setRemuneration(1234.5);
             dialog->findChild<QLabel *>(QStringLiteral("lb_error"))->setText(QStringLiteral("稿费设置范围:0.01元 - 10000元"));
             return dialog;
         }},
        {QStringLiteral("reboot"), [] { return new Dialog_Reboot; }},
        {QStringLiteral("writinglock"), [] { return new Dialog_WritingLock; }},
        {QStringLiteral("colour"),
         [] {
             auto *dialog = new CColorDialog;
             dialog->setColor(QColor(QStringLiteral("#3a7bd5")));
             return dialog;
         }},
        {QStringLiteral("settings-base"), settingsPage("btnBase")},
        {QStringLiteral("settings-interface"), settingsPage("btnUI")},
        {QStringLiteral("settings-fonts"), settingsPage("btnFont")},
        {QStringLiteral("settings-advanced"), settingsPage("btnHigh")},
    };
    // At 1.5 only the dialogs whose areas and pages are made for it.
    const bool scaled = DPIAdapter::instance()->scale() != 1.0;
    if (scaled) {
        dialogs.erase(std::remove_if(dialogs.begin(), dialogs.end(),
                                     [](const QPair<QString, DialogMaker> &dialog) {
                                         return dialog.first != QLatin1String("colour")
                                             && !dialog.first.startsWith(QLatin1String("settings"));
                                     }),
                      dialogs.end());
    }
    for (const auto &dialog : dialogs) {
        QTest::addRow("%s-light", qPrintable(dialog.first)) << int(STYLE_LIGHT) << dialog.second;
        QTest::addRow("%s-dark", qPrintable(dialog.first)) << int(STYLE_DARK) << dialog.second;
    }
}

void TestEditorDialogsDrawing::dialogs()
{
    QFETCH(int, style);
    QFETCH(DialogMaker, make);
    CQssManager::instance()->applyStyle(style);
    std::unique_ptr<QDialog> dialog(make());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QWidget *background = dialog->findChild<QWidget *>(QStringLiteral("CommonWidgetBg"));
    QVERIFY(background);
    QTest::qWait(50);
    const QString factor = DPIAdapter::instance()->scale() == 1.0 ? QString() : QStringLiteral("-1.5");
    keep(screenshot(dialog.get()), QStringLiteral("editordialog-%1%2").arg(QTest::currentDataTag(), factor));
    // What another page hides is checked with that page.
    for (QLabel *label : background->findChildren<QLabel *>()) {
        if (label->text().isEmpty() || !label->isVisible())
            continue;
        QVERIFY2(pixelsOffCorner(screenshot(label)) > 10, qPrintable(label->objectName()));
        QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->objectName()));
    }
    for (QAbstractButton *button : background->findChildren<QAbstractButton *>()) {
        // A disabled button is meant to recede.
        if (button->text().isEmpty() || !button->isEnabled() || !button->isVisible())
            continue;
        QVERIFY2(pixelsOffCorner(screenshot(button)) > 10, qPrintable(button->objectName()));
        QVERIFY2(button->sizeHint().width() <= button->width() + 1, qPrintable(button->objectName()));
    }
    for (QAbstractButton *button : background->findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || !(qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button)))
            continue;
        const QString fault = markFault(button);
        QVERIFY2(fault.isEmpty(), qPrintable(button->objectName() + QLatin1String(": ") + fault));
    }
    for (QLineEdit *field : background->findChildren<QLineEdit *>()) {
        if (!field->isVisible())
            continue;
        QVERIFY2(field->fontMetrics().horizontalAdvance(field->text()) < field->width() - 8, qPrintable(field->objectName()));
    }
}

void TestEditorDialogsDrawing::atFactorOneAndAHalf()
{
    if (DPIAdapter::instance()->scale() != 1.0)
        QSKIP("this is the run at 1.5");
    const QByteArray failures = ScaledRun::failuresAt(1.5);
    QVERIFY2(failures.isEmpty(), failures.constData());
}

QUILLORY_TEST_MAIN_WITH_SCALED_RUN(TestEditorDialogsDrawing)
#include "tst_editordialogsdrawing_x11.moc"
