/*
 * Checks the list model and the delegate of the correction panel without the panel itself. The
 * model tests fill a TextCorrectionModel with hand-made records and read back order, counters,
 * shifted positions and change signals. The press test joins model and delegate in a shown
 * QListView and clicks at points taken from the delegate's own rectangles, so geometry and signals
 * are tested together. The picture test sets a style through CQssManager and asks a delegate for
 * its resource paths, after initTestCase has registered the theme sheets.
 */
#include <QListView>
#include <QSignalSpy>
#include <QStandardItemModel>

#include "manager/cqssmanager.h"
#include "testmain.h"
#include "themesheets.h"
#include "ui/creation/textcorrection/textcorrectiondelegate.h"
#include "ui/creation/textcorrection/textcorrectionmodel.h"

// The correction panel's list: its records as the editor's text changes
// under them, and the rows' presses and pictures.

Q_DECLARE_METATYPE(QList<int>)

namespace {
// The type defaults to 0 for tests in which the group does not matter.
TextCorrection record(int pos, const QString &error, const QString &suggestion, int type = 0)
{
    TextCorrection c;
    c.type = type;
    c.pos = pos;
    c.errorText = error;
    c.suggestion = suggestion;
    return c;
}

// Keeps the order of the list, so one comparison checks both the positions and the sorting.
QList<int> positions(const TextCorrectionModel &model)
{
    QList<int> found;
    for (const TextCorrection &c : model.list())
        found.append(c.pos);
    return found;
}
}

class TestCorrectionModel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void listedByPosition();
    void removeShifts_data();
    void removeShifts();
    void selectExpandsOne();
    void presses_data();
    void presses();
    void pictures_data();
    void pictures();
};

void TestCorrectionModel::initTestCase()
{
    registerThemeSheets();
}

// The answer comes grouped by category; the list is by position, and the
// counters count the groups.
void TestCorrectionModel::listedByPosition()
{
    TextCorrectionModel model;
    QSignalSpy counts(&model, &TextCorrectionModel::countChanged);
    model.setList({record(30, "a", "b", 0), record(5, "c", "d", 2), record(12, "e", "f", 9), record(7, "g", "h", 14)});
    QCOMPARE(positions(model), (QList<int>{5, 7, 12, 30}));
    // takeLast reads the newest signal, however many setList may have sent.
    QCOMPARE(counts.takeLast().first().toInt(), 4);
    // The groups add up to the total: 1 + 1 + 2 = 4.
    QCOMPARE(model.basicCount(), 1);
    QCOMPARE(model.punctuationCount(), 1);
    QCOMPARE(model.advancedCount(), 2);
    // A row past the end gives a blank record with position 0, so callers get no error to test
    // for. Row 4 below is just one past the last of the four and must give invalid data.
    QCOMPARE(model.correctionAt(9).pos, 0);
    QVERIFY(!model.data(model.index(4), Qt::DisplayRole).isValid());
    model.clear();
    QCOMPARE(counts.takeLast().first().toInt(), 0);
}

// Applying a record moves those behind it by the suggestion's length minus the error's. Row 1
// turns "ab" into "abcd", which is +2, so 20 becomes 22, while the other record at 10 does not lie
// behind it and stays. Row 3 is the last, so its -3 moves nothing. Ignoring leaves the text as it
// is and shifts nothing.
void TestCorrectionModel::removeShifts_data()
{
    QTest::addColumn<bool>("applied");
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("left");
    // Rows at 3, 10 ("ab" -> "abcd"), 10 again, 20.
    QTest::newRow("applying a longer suggestion") << true << 1 << QList<int>{3, 10, 22};
    QTest::newRow("applying a shorter one") << true << 3 << QList<int>{3, 10, 10};
    QTest::newRow("ignoring") << false << 1 << QList<int>{3, 10, 20};
    QTest::newRow("row out of range") << true << 7 << QList<int>{3, 10, 10, 20};
}

void TestCorrectionModel::removeShifts()
{
    QFETCH(bool, applied);
    QFETCH(int, row);
    QFETCH(QList<int>, left);
    TextCorrectionModel model;
    model.setList({record(3, "xy", "z"), record(10, "ab", "abcd"), record(10, "b", "c"), record(20, "long", "s")});
    // stable: the two records at 10 keep their order
    QCOMPARE(model.correctionAt(1).suggestion, QStringLiteral("abcd"));
    QSignalSpy counts(&model, &TextCorrectionModel::countChanged);
    if (applied)
        model.removeApplied(row);
    else
        model.removeIgnored(row);
    QCOMPARE(positions(model), left);
    // A removal sends one signal. Rows 0 to 3 exist here, so row 7 must change nothing and stay
    // silent.
    QCOMPARE(counts.size(), row < 4 ? 1 : 0);
}

void TestCorrectionModel::selectExpandsOne()
{
    TextCorrectionModel model;
    model.setList({record(1, "a", "b"), record(2, "c", "d"), record(3, "e", "f")});
    model.select(0);
    // Made after the first select, so it sees only the change from row 0 to row 2. That must touch
    // the collapsed row first and then the expanded one, and no row between them.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.select(2);
    QVERIFY(!model.correctionAt(0).selected);
    QVERIFY(model.correctionAt(2).selected);
    QList<int> rows;
    for (const QList<QVariant> &signal : changed)
        rows.append(signal.first().toModelIndex().row());
    QCOMPARE(rows, (QList<int>{0, 2}));
}

// An empty signal means that the press must do nothing. A collapsed row is selected by a press at
// either spot tried, even where the ignore square would be, while an expanded row reacts to its
// two squares and to neither of the other spots.
void TestCorrectionModel::presses_data()
{
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("signal");
    QTest::newRow("collapsed row, anywhere") << false << "middle" << "select";
    QTest::newRow("collapsed row, where the ignore button would be") << false << "ignore" << "select";
    QTest::newRow("expanded row, ignore square") << true << "ignore" << "ignore";
    QTest::newRow("expanded row, apply square") << true << "apply" << "modify";
    QTest::newRow("expanded row, beside the squares") << true << "beside" << "";
    QTest::newRow("expanded row, text") << true << "middle" << "";
}

// Presses as the list view hands them to the delegate.
void TestCorrectionModel::presses()
{
    QFETCH(bool, expanded);
    QFETCH(QString, where);
    QFETCH(QString, signal);
    QListView view;
    view.resize(420, 400);
    // The view is given as parent because setItemDelegate does not take ownership.
    auto *delegate = new TextCorrectionDelegate(&view);
    TextCorrectionModel model;
    view.setModel(&model);
    view.setItemDelegate(delegate);
    // The second row is the one pressed, so the row number 1 in the signal cannot be mistaken for
    // a default 0.
    model.setList({record(1, "错字", "对字"), record(9, "标点", "，", 2)});
    if (expanded)
        model.select(1);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Read after the selection and after the view is shown, since the row's height and place
    // depend on both: 96 when expanded, 66 when collapsed.
    const QRect item = view.visualRect(model.index(1));
    QCOMPARE(item.height(), expanded ? 96 : 66);
    // The centre serves "middle"; the other names move the point. "beside" lies 6 below the bottom
    // left corner of the ignore square, just outside it.
    QPoint at = item.center();
    if (where == QLatin1String("ignore"))
        at = delegate->ignoreSquare(item).center();
    else if (where == QLatin1String("apply"))
        at = delegate->applySquare(item).center();
    else if (where == QLatin1String("beside"))
        at = delegate->ignoreSquare(item).bottomLeft() + QPoint(2, 6);
    QSignalSpy selected(delegate, &TextCorrectionDelegate::sigSelect);
    QSignalSpy ignored(delegate, &TextCorrectionDelegate::sigIgnore);
    QSignalSpy modified(delegate, &TextCorrectionDelegate::sigModify);
    // Item views take their mouse events on the viewport, and the rectangles above are in its
    // coordinates.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    const QString seen = !selected.isEmpty() ? "select" : !ignored.isEmpty() ? "ignore" : !modified.isEmpty() ? "modify" : "";
    QCOMPARE(seen, signal);
    // The chain above stops at the first signal it finds, so the sum is what catches a press that
    // sends two.
    QCOMPARE(selected.size() + ignored.size() + modified.size(), signal.isEmpty() ? 0 : 1);
    if (!signal.isEmpty()) {
        const QSignalSpy &spy = signal == "select" ? selected : signal == "ignore" ? ignored : modified;
        QCOMPARE(spy.first().first().toInt(), 1);
    }
}

// Light, dark and green have pictures of their own. Kraft and custom borrow the light one and do
// not change it under the mouse, so their hovered rows expect the plain name.
void TestCorrectionModel::pictures_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<QString>("path");
    QTest::newRow("light") << int(STYLE_LIGHT) << false << ":/res/skin/light/correction/btn_modify.svg";
    QTest::newRow("light hovered") << int(STYLE_LIGHT) << true << ":/res/skin/light/correction/btn_modify_hover.svg";
    QTest::newRow("dark hovered") << int(STYLE_DARK) << true << ":/res/skin/dark/correction/btn_modify_hover.svg";
    QTest::newRow("green") << int(STYLE_GREEN) << false << ":/res/skin/green/correction/btn_modify.svg";
    QTest::newRow("kraft hovered") << int(STYLE_KRAFT) << true << ":/res/skin/light/correction/btn_modify.svg";
    QTest::newRow("custom hovered") << int(STYLE_CUSTOM) << true << ":/res/skin/light/correction/btn_modify.svg";
}

void TestCorrectionModel::pictures()
{
    QFETCH(int, style);
    QFETCH(bool, hovered);
    QFETCH(QString, path);
    // The style is process-wide state: picturePath is given only a name and the hover flag and has
    // to find the style by itself.
    CQssManager::instance()->applyStyle(style);
    TextCorrectionDelegate delegate;
    QCOMPARE(delegate.picturePath(QStringLiteral("btn_modify"), hovered), path);
    // A well-formed path may still name nothing, so the resource itself is looked up, for the
    // ignore button as well.
    QVERIFY(QFile::exists(path));
    QVERIFY(QFile::exists(delegate.picturePath(QStringLiteral("btn_ignore"), hovered)));
}

QUILLORY_TEST_MAIN(TestCorrectionModel)
#include "tst_correctionmodel.moc"
