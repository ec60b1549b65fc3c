/*
 * Checks the Chinese texts of the client in three ways: fixed pairs of context and source text
 * looked up through the running application, the source tree scanned with the Qt translation
 * tools, and the window titles of real dialogs. The first and the last rely on the translation
 * that initTestCase() loads. The scan goes by the .ts files on disk instead: it merges them into a
 * scratch catalogue, updates that from the sources and reports the entries still open.
 */
#include "testmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <memory>

#include "ui/bookshelf/dialog_createbook.h"
#include "ui/common/imageclipdlg.h"
#include "ui/common/rzmessagebox.h"
#include "ui/creation/dialog_search.h"
#include "ui/lock/dialog_unlock.h"
#include "ui/login/dialog_loginmain.h"

namespace {
// One line of the report. A catalogue that cannot be read or parsed is passed on in the same form,
// with the error in source, so a caller that only asks for an empty list fails on it too.
struct UnfinishedText {
    QString context;
    QString source;
    QString location;
};

// True only for a tool that ended by itself within two minutes with exit code 0. The output is
// filled in either way, so the caller can show it when the tool failed; the pointer must not be
// null.
bool runTool(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess tool;
    // Errors go to standard error; merged, they reach the failure message as well.
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    const bool finished = tool.waitForFinished(120000);
    *output = QString::fromLocal8Bit(tool.readAll());
    // The exit code of a crashed process means nothing, so the exit status is asked first.
    return finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// The messages of a catalogue whose translation is missing, empty or not
// marked finished; texts the sources no longer hold are left out.
QVector<UnfinishedText> unfinishedTexts(const QString &catalogue)
{
    QFile file(catalogue);
    if (!file.open(QIODevice::ReadOnly))
        return {{QString(), QStringLiteral("cannot read ") + catalogue, QString()}};
    QVector<UnfinishedText> found;
    QXmlStreamReader xml(&file);
    // Kept outside the messages: a context gives its name once, ahead of all its messages.
    QString context;
    UnfinishedText message;
    bool finished = true;
    bool skipped = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // Compared before a branch calls readElementText(), which moves the reader on to the
        // element's end tag.
        const QStringRef name = xml.name();
        if (xml.isStartElement()) {
            if (name == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (name == QLatin1String("message")) {
                message = {context, QString(), QString()};
                finished = true;
                skipped = false;
            } else if (name == QLatin1String("source")) {
                message.source = xml.readElementText();
            } else if (name == QLatin1String("location") && message.location.isEmpty()) {
                // A text used in several places has several locations; the first one stands for
                // them in the report.
                message.location = xml.attributes().value(QLatin1String("filename")).toString() + QLatin1Char(':')
                                   + xml.attributes().value(QLatin1String("line")).toString();
            } else if (name == QLatin1String("translation")) {
                const QStringRef type = xml.attributes().value(QLatin1String("type"));
                // These types mark texts that have gone from the sources. They stay in the
                // catalogue but need no translation.
                skipped = type == QLatin1String("vanished") || type == QLatin1String("obsolete");
                // A finished translation carries no type attribute, so type="unfinished" fails
                // here even when there is text.
                finished = type.isEmpty();
                // Plural messages keep their forms in child elements, which the default mode would
                // treat as an error. The forms are joined, so one filled form of two is enough to
                // count as text.
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                finished = finished && !text.trimmed().isEmpty();
            }
        } else if (xml.isEndElement() && name == QLatin1String("message") && !finished && !skipped) {
            // Decided at the end tag, once the source, location and translation of the message
            // have been read.
            found.append(message);
        }
    }
    // An XML error also ends the loop above. Without this entry a catalogue cut off halfway would
    // pass with the part read so far.
    if (xml.hasError())
        found.append({QString(), xml.errorString(), catalogue});
    return found;
}
} // namespace

// The catalogue is looked up by context and exact source text, so a typo in
// either leaves the English key on screen without any warning. These are the
// texts an author meets first after signing in.
class TestTranslations : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test runs a slot ending in _data first, then calls the slot of the same name without it
    // once for each row.
    void translated_data();
    void translated();
    void everySourceTextHasFinishedTranslation();
    void taskBarShowsTranslatedTitle_data();
    void taskBarShowsTranslatedTitle();
};

void TestTranslations::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, which would otherwise all fail for
    // want of a translation.
    QVERIFY(TestEnvironment::loadTranslation());
}

void TestTranslations::translated_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("translation");

    // The row is named after context and source together, since a source such as "save local"
    // occurs in two contexts.
    const auto row = [](const char *context, const char *source, const char *translation) {
        QTest::addRow("%s: %s", context, source)
            << QString::fromUtf8(context) << QString::fromUtf8(source) << QString::fromUtf8(translation);
    };
    row("RzMessageBox", "OK", "确定");
    row("RzMessageBox", "Save", "确定");
    row("RzMessageBox", "Open", "打开");
    row("RzMessageBox", "Cancel", "取消");
    // A caller's own Cancel only counts as the negative button of a message
    // box when it translates exactly as the message box's Cancel does.
    row("Widget_BookShelfList", "Cancel", "取消");
    row("Dialog_Unlock", "Cancel", "取消");
    row("Dialog_CreateBook", "Cancel", "取消");

    row("Widget_Bookshelf", "Quillory Writing", "羽笺写作");
    row("Widget_Bookshelf", "Currently locked", "客户端已锁定");
    row("Widget_Creation", "Quillory Writing", "羽笺写作");
    row("Widget_Creation_Content", "Currently locked", "客户端已锁定");

    row("CUiManager", "Main Client", "主界面");
    row("CUiManager", "Quick", "退出");
    row("CUiManager", "Client opens locked", "客户端开启锁定");
    row("CUiManager", "turn off the full screen by pressing esc key.", "esc退出全屏");

    // Keys are matched letter for letter, odd spelling included. Changing one here but not in the
    // client makes the lookup return the key itself.
    row("CBookVolumeController", "Creater Chapter", "创建新章");
    row("CBookVolumeController", "Creat Volume", "创建新卷");
    row("CBookVolumeController", "Import", "导入章节");
    row("CBookVolumeController", "export cur", "导出本卷");
    row("CBookVolumeController", "save local", "请选择保存的位置");
    row("CBookJobManager", "save local", "请选择保存的位置");
    row("COutlineModel", "create failed", "创建失败");
    row("BookSearchDlg", "Search in Book", "全书搜索");
    // The lookup fills in nothing, so %1 must come back in the translation.
    row("BookSearchDlg", "The chapter \"%1\" could not be saved", "章节“%1”保存失败");
}

void TestTranslations::translated()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, translation);
    // The UTF-8 buffers are temporaries; they last until the end of this statement, which covers
    // the lookup.
    QCOMPARE(QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData()), translation);
}

// Reads the sources as they are now, so a text added anywhere in the client
// without its Chinese translation fails here.
void TestTranslations::everySourceTextHasFinishedTranslation()
{
    // The update below rewrites its catalogue in place. Working on a copy leaves the project's own
    // .ts files as they are, and the folder goes when the test ends.
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString merged = scratch.filePath(QStringLiteral("client.ts"));
    const QDir catalogues(QStringLiteral(QUILLORY_SOURCE_DIR "/client/res/translations"));
    QStringList inputs;
    for (const QString &name : catalogues.entryList({QStringLiteral("*.ts")}, QDir::Files))
        inputs << QStringLiteral("-i") << catalogues.filePath(name);
    // A wrong or empty folder gives an empty list. Stopping here keeps that apart from a failure
    // of the converter.
    QVERIFY(!inputs.isEmpty());
    QString output;
    QVERIFY2(runTool(QStringLiteral(QUILLORY_LCONVERT), inputs + QStringList{QStringLiteral("-o"), merged}, &output),
             qPrintable(output));
    // No guessing from similar texts: only a translation written for a text counts.
    const QStringList update{QStringLiteral("-disable-heuristic"), QStringLiteral("sametext"),
                             QStringLiteral("-disable-heuristic"), QStringLiteral("similartext"),
                             QStringLiteral("-disable-heuristic"), QStringLiteral("number"),
                             QStringLiteral("-locations"), QStringLiteral("relative"),
                             QStringLiteral(QUILLORY_SOURCE_DIR "/client"), QStringLiteral("-ts"), merged};
    // Adds texts found only in the sources as unfinished and marks those no longer found as
    // vanished, the types unfinishedTexts() tells apart. It must follow the merge, or every text
    // would look new.
    QVERIFY2(runTool(QStringLiteral(QUILLORY_LUPDATE), update, &output), qPrintable(output));

    const QVector<UnfinishedText> unfinished = unfinishedTexts(merged);
    QStringList report;
    // One arg() call with three values replaces them in a single pass. Chained calls would put the
    // location into the %1 of a source such as "The chapter \"%1\" could not be saved".
    for (const UnfinishedText &text : unfinished)
        report << QStringLiteral("%1: \"%2\" (%3)").arg(text.context, text.source, text.location);
    // All open texts are gathered before the check, so one run lists them all.
    QVERIFY2(unfinished.isEmpty(),
             qPrintable(QStringLiteral("texts without a finished Chinese translation:\n") + report.join(QLatin1Char('\n'))));
}

void TestTranslations::taskBarShowsTranslatedTitle_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("title");
    QTest::newRow("sign-in") << QStringLiteral("sign-in") << QStringLiteral("登录");
    QTest::newRow("find") << QStringLiteral("find") << QStringLiteral("查找/替换");
    QTest::newRow("create book") << QStringLiteral("create book") << QStringLiteral("创建作品");
    QTest::newRow("clip") << QStringLiteral("clip") << QStringLiteral("图片裁剪");
    QTest::newRow("lock") << QStringLiteral("lock") << QStringLiteral("密码锁");
    // This title is not the box's own: it is the "Confirm" of Widget_BookShelfList that the test
    // passes in.
    QTest::newRow("message box") << QStringLiteral("message box") << QStringLiteral("确认");
}

// The window system names a window by its title, not by the text its own
// title bar paints.
void TestTranslations::taskBarShowsTranslatedTitle()
{
    QFETCH(QString, window);
    QFETCH(QString, title);
    // The dialogs are constructed but not shown, so each title must be set by the time its
    // constructor returns. A window name that matches no branch ends up as the message box.
    std::unique_ptr<QWidget> shown;
    if (window == QLatin1String("sign-in"))
        shown = std::make_unique<Dialog_LoginMain>();
    else if (window == QLatin1String("find"))
        shown = std::make_unique<Dialog_Search>();
    else if (window == QLatin1String("create book"))
        shown = std::make_unique<Dialog_CreateBook>();
    else if (window == QLatin1String("clip"))
        shown = std::make_unique<ImageClipDlg>();
    else if (window == QLatin1String("lock"))
        shown = std::make_unique<Dialog_Unlock>();
    else
        shown = std::make_unique<RzMessageBox>(1, QCoreApplication::translate("Widget_BookShelfList", "Confirm"),
                                               QStringLiteral("?"));
    QCOMPARE(shown->windowTitle(), title);
}

QUILLORY_TEST_MAIN(TestTranslations)
#include "tst_translations.moc"
