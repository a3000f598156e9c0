/*
 * Tests the splash window's static interface and the command-line parsing that decides whether it
 * shows. Each test gets a fresh main widget holding a line edit and a button, and cleanup hides
 * the splash, switches it off and restores its timeout, since those live in static state shared
 * across tests. With SplashMessageFilter installed on the application, key presses and mouse
 * presses close the splash and are swallowed before they reach a widget or shortcut, while moves
 * and releases leave it up. The remaining tests check that the splash goes when its window shows
 * or its timer fires, which picture file is chosen, and how ParseCommandLine, CommandLineUsage and
 * AnswerWithoutDisplay read arguments.
 */
#include "app/frame/splash_wnd.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

#include "app/frame/command_line.h"
#include "app/platform/qt_text.h"
#include "tests/support/temp_dir.h"

using namespace std::chrono_literals;
using quillwen::testing::TempDir;

class SplashTest : public QObject {
  Q_OBJECT

 private:
  TempDir dataFolder_;
  // Installed on the whole application in initTestCase, so it sees events bound for any widget,
  // not only the splash.
  SplashMessageFilter filter_;
  // Rebuilt in init and destroyed in cleanup; edit_ and button_ belong to it through the layout
  // and are not valid after the reset.
  std::unique_ptr<QWidget> main_;
  QLineEdit* edit_ = nullptr;
  QPushButton* button_ = nullptr;

  QString DataFolder() const { return ToQString(dataFolder_.path()); }
  // The splash is switched on first because cleanup leaves it off; true only if a splash exists
  // and is visible.
  bool ShowSplash() {
    CSplashWnd::EnableSplash(true);
    CSplashWnd::ShowSplash(main_.get(), DataFolder());
    return CSplashWnd::Current() != nullptr && CSplashWnd::Current()->isVisible();
  }

 private slots:
  void initTestCase() { qApp->installEventFilter(&filter_); }

  void init() {
    main_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(main_.get());
    edit_ = new QLineEdit;
    button_ = new QPushButton(QStringLiteral("button"));
    layout->addWidget(edit_);
    layout->addWidget(button_);
    main_->resize(400, 300);
    main_->show();
    QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
    // Focus on the edit so that any key the filter lets through lands as typed text.
    edit_->setFocus();
  }

  void cleanup() {
    // Hiding, switching off and restoring the default timeout keep one test's splash or 50 ms
    // timeout from reaching the next.
    CSplashWnd::HideSplash();
    CSplashWnd::EnableSplash(false);
    CSplashWnd::SetTimeout(CSplashWnd::kDefaultTimeout);
    main_.reset();
  }

  void switchOffShowsNoSplash() {
    CSplashWnd::EnableSplash(false);
    CSplashWnd::ShowSplash(main_.get(), DataFolder());
    QVERIFY(CSplashWnd::Current() == nullptr);
  }

  void onlyOneSplashIsUpAtATime() {
    QVERIFY(ShowSplash());
    CSplashWnd* first = CSplashWnd::Current();
    // A second ShowSplash while one is up keeps the same window instead of making another.
    CSplashWnd::ShowSplash(main_.get(), DataFolder());
    QCOMPARE(CSplashWnd::Current(), first);
  }

  void splashCoversTheScreen() {
    QVERIFY(ShowSplash());
    QCOMPARE(CSplashWnd::Current()->geometry(), QGuiApplication::primaryScreen()->geometry());
  }

  void aKeyClosesTheSplashAndIsSwallowed() {
    QVERIFY(ShowSplash());
    QTest::keyClick(edit_, Qt::Key_A);
    QVERIFY(CSplashWnd::Current() == nullptr);
    // The first key closes the splash and is eaten, so the edit stays empty; the second key then
    // types "b".
    QCOMPARE(edit_->text(), QString());
    QTest::keyClick(edit_, Qt::Key_B);
    QCOMPARE(edit_->text(), QStringLiteral("b"));
  }

  void aShortcutKeyClosesTheSplashWithoutTriggering() {
    int triggered = 0;
    QShortcut shortcut(QKeySequence(Qt::Key_F5), main_.get());
    connect(&shortcut, &QShortcut::activated, this, [&] { ++triggered; });
    QVERIFY(ShowSplash());
    // main_ is made active before each key so that the F5 shortcut bound to it is able to match;
    // the first time it must still not fire.
    QApplication::setActiveWindow(main_.get());
    QTest::keyClick(edit_, Qt::Key_F5);
    QVERIFY(CSplashWnd::Current() == nullptr);
    QCOMPARE(triggered, 0);
    // With the splash screen gone the same keys reach the shortcut.
    QApplication::setActiveWindow(main_.get());
    QTest::keyClick(edit_, Qt::Key_F5);
    QCOMPARE(triggered, 1);
  }

  void aMouseButtonClosesTheSplashAndIsSwallowed_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
  }

  void aMouseButtonClosesTheSplashAndIsSwallowed() {
    QFETCH(Qt::MouseButton, button);
    int clicks = 0;
    connect(button_, &QPushButton::clicked, this, [&] { ++clicks; });
    QVERIFY(ShowSplash());
    // The press closes the splash and is swallowed, so the button never goes down, and the release
    // that follows gives no clicked signal.
    QTest::mousePress(button_, button);
    QVERIFY(CSplashWnd::Current() == nullptr);
    QVERIFY(!button_->isDown());
    QTest::mouseRelease(button_, button);
    QCOMPARE(clicks, 0);
  }

  void aClickOnTheSplashItselfClosesIt() {
    QVERIFY(ShowSplash());
    QTest::mousePress(CSplashWnd::Current(), Qt::LeftButton);
    QVERIFY(CSplashWnd::Current() == nullptr);
  }

  void movingTheMouseOrReleasingAButtonLeavesTheSplash() {
    QVERIFY(ShowSplash());
    // Moves and releases are not taken as the user's answer, so the splash must still be up
    // afterwards.
    QTest::mouseMove(button_);
    QTest::mouseRelease(button_, Qt::LeftButton);
    QTest::keyRelease(edit_, Qt::Key_A);
    QVERIFY(CSplashWnd::Current() != nullptr);
  }

  // Over a main window still being built the splash stays until that window
  // shows, maximised or not, and then goes without a key or a click.
  void theSplashGoesWhenItsWindowShows_data() {
    QTest::addColumn<bool>("maximised");
    QTest::newRow("normal") << false;
    QTest::newRow("maximised") << true;
  }
  void theSplashGoesWhenItsWindowShows() {
    QFETCH(bool, maximised);
    // This window is not shown when the splash goes up, as a main window still being built would
    // not be.
    QWidget building;
    building.resize(400, 300);
    CSplashWnd::EnableSplash(true);
    CSplashWnd::ShowSplash(&building, DataFolder());
    QVERIFY(CSplashWnd::Current() != nullptr);
    QVERIFY(CSplashWnd::Current()->isVisible());
    // Events go on while the window is built: the splash waits for it.
    QTest::qWait(20);
    QVERIFY(CSplashWnd::Current() != nullptr);
    if (maximised)
      building.showMaximized();
    else
      building.show();
    // The five-second limit leaves time for the window to be shown before the splash is checked as
    // gone.
    QTRY_VERIFY_WITH_TIMEOUT(CSplashWnd::Current() == nullptr, 5000);
  }

  void theTimerClosesTheSplash() {
    // Only 50 ms, so the test waits briefly; cleanup restores the default for later tests.
    CSplashWnd::SetTimeout(50ms);
    QVERIFY(ShowSplash());
    QTRY_VERIFY_WITH_TIMEOUT(CSplashWnd::Current() == nullptr, 5000);
  }

  void theDataFoldersPictureIsPreferred() {
    // With no splash.png in the data folder the built-in resource path is returned; once such a
    // file exists its path is chosen instead.
    QCOMPARE(CSplashWnd::PictureFile(DataFolder()), QStringLiteral(":/splash.png"));
    QImage picture(32, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString own = DataFolder() + QStringLiteral("/splash.png");
    QVERIFY(picture.save(own));
    QCOMPARE(CSplashWnd::PictureFile(DataFolder()), own);
    QVERIFY(ShowSplash());  // a picture smaller than the screen is shown all the same
    // Removing the file lets later tests fall back to the resource picture again.
    QFile::remove(own);
  }

  void commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("showSplash");
    QTest::addColumn<QString>("dataFolder");
    QTest::addColumn<bool>("help");
    QTest::addColumn<bool>("error");
    QTest::addColumn<bool>("version");
    // Columns per row: arguments, then the expected showSplash, dataFolder, help, error and
    // version.
    QTest::newRow("nothing") << QStringList{} << true << QString() << false << false << false;
    // -Automation and /Embedding, with either prefix and in any case, turn the splash off, as
    // --no-splash does.
    QTest::newRow("-Automation") << QStringList{"-Automation"} << false << QString() << false
                                 << false << false;
    QTest::newRow("/Embedding") << QStringList{"/Embedding"} << false << QString() << false << false
                                << false;
    QTest::newRow("-embedding, any case")
        << QStringList{"-embedding"} << false << QString() << false << false << false;
    QTest::newRow("--no-splash") << QStringList{"--no-splash"} << false << QString() << false
                                 << false << false;
    QTest::newRow("--data DIR") << QStringList{"--data", "/x/y"} << true << "/x/y" << false << false
                                << false;
    QTest::newRow("--data=DIR") << QStringList{"--data=/x/y", "--no-splash"} << false << "/x/y"
                                << false << false << false;
    // --data with no value, or with an empty one in either form, is an error and leaves dataFolder
    // empty.
    QTest::newRow("--data without folder")
        << QStringList{"--data"} << true << QString() << false << true << false;
    // An empty name would otherwise read whatever collection is found first.
    QTest::newRow("--data with an empty folder")
        << QStringList{"--data", ""} << true << QString() << false << true << false;
    QTest::newRow("--data= with an empty folder")
        << QStringList{"--data="} << true << QString() << false << true << false;
    QTest::newRow("--help") << QStringList{"--help"} << true << QString() << true << false << false;
    QTest::newRow("--version") << QStringList{"--version"} << true << QString() << false << false
                               << true;
    // An unknown argument such as a file name is an error but leaves the splash on.
    QTest::newRow("unknown") << QStringList{"book.mvr"} << true << QString() << false << true
                             << false;
  }

  void commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, showSplash);
    QFETCH(QString, dataFolder);
    QFETCH(bool, help);
    QFETCH(bool, error);
    QFETCH(bool, version);
    const CommandLineInfo info = ParseCommandLine(arguments);
    QCOMPARE(info.showVersion, version);
    QCOMPARE(info.showSplash, showSplash);
    QCOMPARE(info.dataFolder, dataFolder);
    QCOMPARE(info.showHelp, help);
    // Only whether an error is set is compared, not its wording.
    QCOMPARE(!info.error.isEmpty(), error);
  }

  // Only a whole range of pages that exist in some volume is taken: what falls
  // short is refused, not read as "the whole volume".
  void pageRanges_data() {
    QTest::addColumn<QString>("range");
    QTest::addColumn<int>("first");  // 0: refused
    QTest::addColumn<int>("last");
    QTest::newRow("A-B") << "2-5" << 2 << 5;
    QTest::newRow("one page") << "3" << 3 << 3;
    QTest::newRow("A-A") << "4-4" << 4 << 4;
    // A first page of 0 marks refusal: backwards ranges, page 0, open ends, negatives, extra
    // dashes and non-numbers are all refused.
    QTest::newRow("backwards") << "5-1" << 0 << 0;
    QTest::newRow("0-0") << "0-0" << 0 << 0;
    QTest::newRow("0") << "0" << 0 << 0;
    QTest::newRow("0-3") << "0-3" << 0 << 0;
    QTest::newRow("open end") << "1-" << 0 << 0;
    QTest::newRow("open start") << "-3" << 0 << 0;
    QTest::newRow("dash alone") << "-" << 0 << 0;
    QTest::newRow("empty") << "" << 0 << 0;
    QTest::newRow("negative") << "-2-3" << 0 << 0;
    QTest::newRow("two dashes") << "1-2-3" << 0 << 0;
    QTest::newRow("not a number") << "a-b" << 0 << 0;
  }
  void pageRanges() {
    QFETCH(QString, range);
    QFETCH(int, first);
    QFETCH(int, last);
    // Each range is tried both as a separate argument and in the --pages= form, and both must give
    // the same result.
    for (const QStringList& pages :
         {QStringList{"--pages", range}, QStringList{QStringLiteral("--pages=") + range}}) {
      const CommandLineInfo info =
          ParseCommandLine(QStringList{"--export-pdf", "out.pdf", "--record", "3"} + pages);
      if (first == 0) {
        QCOMPARE(info.error, QStringLiteral("--pages needs pages A-B of the volume"));
        // A refused range leaves no export at all rather than one of the whole volume.
        QVERIFY(!info.exportPdf);
        continue;
      }
      QVERIFY2(info.error.isEmpty(), qPrintable(info.error));
      QVERIFY(info.exportPdf);
      QCOMPARE(info.exportPdf->firstPage, first);
      QCOMPARE(info.exportPdf->lastPage, last);
    }
  }

  void usageNamesEveryOption() {
    // Each option must appear in the usage text exactly as written here, including the capital in
    // -Embedding.
    const QString usage = CommandLineUsage(QStringLiteral("quillwen"));
    for (const char* option :
         {"--data DIR", "--no-splash", "-Automation", "-Embedding", "--help", "--version"}) {
      QVERIFY2(usage.contains(QLatin1String(option)), option);
    }
  }

  // Before the application object, only --help and --version are answered;
  // Qt's own switches are left for it.
  void answersWithoutDisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    // A null string means no answer is expected, so the arguments are left for the application to
    // handle.
    QTest::addColumn<QString>("answer");  // null: none
    QTest::newRow("nothing") << QStringList{} << QString();
    QTest::newRow("Qt's switch") << QStringList{"-platform", "offscreen"} << QString();
    QTest::newRow("--data") << QStringList{"--data", "/x"} << QString();
    // --version answers with the program name, the version and a newline.
    QTest::newRow("--version") << QStringList{"--version"}
                               << QStringLiteral("quillwen " QUILLWEN_VERSION "\n");
    QTest::newRow("--help after Qt's switch")
        << QStringList{"-platform", "offscreen", "--help"} << CommandLineUsage("quillwen");
    // -h after --version still gives the usage text, not the version.
    QTest::newRow("-h before --version")
        << QStringList{"--version", "-h"} << CommandLineUsage("quillwen");
  }
  void answersWithoutDisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, answer);
    const std::optional<CommandLineAnswer> got =
        AnswerWithoutDisplay(arguments, QStringLiteral("quillwen"));
    QCOMPARE(got.has_value(), !answer.isNull());
    if (!got) return;
    QCOMPARE(got->text, answer);
    // Every answer given before the application object exits with code 0.
    QCOMPARE(got->exitCode, 0);
  }
};

QTEST_MAIN(SplashTest)
#include "splash_wnd_test.moc"
