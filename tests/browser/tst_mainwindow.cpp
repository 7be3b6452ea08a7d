/*
 * Checks the browser's main window as one shared instance: its state when first opened, where each
 * control sits at creation size and after growing by 200 x 100, the minimum size, the picture
 * scaling rule and redraw, and that every status text fits its line. Each slot gets the window
 * through MainWindow::instance(), so the slots share its size, picture and factor. Slots that grow
 * the window or load a picture set the size back to 540 x 545 and drop the picture before they
 * end. Controls are found by name through control() and measured in the content widget's
 * coordinates through placeOf().
 */
#include "browser/mainwindow.h"
#include "browser/statustexts.h"
#include "platform/httpsocket.h"
#include "platform/scripts.h"
#include "shell/globals.h"
#include "support/testenv.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

using namespace Starwick;

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // Maps the control's top-left corner into the content widget's coordinates. Positions then
    // compare the same whatever the control's parent is: Canvas1 sits inside BGCanvas yet is
    // measured in the same space as the others.
    static QRect placeOf(MainWindow* w, QWidget* control)
    {
        return QRect(control->mapTo(w->content(), QPoint(0, 0)), control->size());
    }

    // Shared by layoutAtCreation and layoutAfterResize, so both slots cover the same names. Each
    // row gives the rect at 540 x 545 and at 740 x 645. Controls anchored right or bottom move by
    // 200 or 100 (SaveButton moves from 448,505 to 648,605). Stretched ones grow by that much
    // (BGCanvas goes from 498 to 698 wide). Fixed ones such as IW4a stay put.
    static void fillControlRows()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("atCreation");
        QTest::addColumn<QRect>("grown"); // after the window grew by 200 x 100
        QTest::newRow("BGCanvas") << "BGCanvas" << QRect(21, 51, 498, 373) << QRect(21, 51, 698, 473);
        QTest::newRow("IW2") << "IW2" << QRect(510, 60, 10, 355) << QRect(710, 60, 10, 455);
        QTest::newRow("IW3") << "IW3" << QRect(30, 415, 480, 10) << QRect(30, 515, 680, 10);
        QTest::newRow("IW4") << "IW4" << QRect(20, 60, 10, 355) << QRect(20, 60, 10, 455);
        QTest::newRow("Canvas1 (child of BGCanvas)") << "Canvas1" << QRect(30, 60, 480, 355) << QRect(30, 60, 680, 455);
        QTest::newRow("ImageName") << "ImageName" << QRect(20, 20, 500, 20) << QRect(20, 20, 700, 20);
        QTest::newRow("Separator1") << "Separator1" << QRect(20, 482, 500, 4) << QRect(20, 582, 700, 4);
        QTest::newRow("ProgressBar1") << "ProgressBar1" << QRect(20, 513, 240, 12) << QRect(20, 613, 240, 12);
        QTest::newRow("StatsText") << "StatsText" << QRect(20, 494, 240, 20) << QRect(20, 594, 240, 20);
        QTest::newRow("SaveButton") << "SaveButton" << QRect(448, 505, 72, 20) << QRect(648, 605, 72, 20);
        QTest::newRow("SetButton") << "SetButton" << QRect(364, 505, 72, 20) << QRect(564, 605, 72, 20);
        QTest::newRow("IW1") << "IW1" << QRect(30, 50, 480, 10) << QRect(30, 50, 680, 10);
        QTest::newRow("IW4a") << "IW4a" << QRect(20, 50, 10, 10) << QRect(20, 50, 10, 10);
        QTest::newRow("IW1a") << "IW1a" << QRect(510, 50, 10, 10) << QRect(710, 50, 10, 10);
        QTest::newRow("IW2a") << "IW2a" << QRect(510, 415, 10, 10) << QRect(710, 515, 10, 10);
        QTest::newRow("IW3a") << "IW3a" << QRect(20, 415, 10, 10) << QRect(20, 515, 10, 10);
        // Previous and Next are re-centred on the window's middle, 12 pixels apart.
        QTest::newRow("PreviousButton") << "PreviousButton" << QRect(194, 444, 70, 24) << QRect(294, 544, 70, 24);
        // Worked: at width 540, Previous spans 194 to 264 and Next spans 276 to 346, so the
        // 12-pixel gap is centred on 270. At 740 both move by 100 and centre on 370.
        QTest::newRow("NextButton") << "NextButton" << QRect(276, 444, 70, 24) << QRect(376, 544, 70, 24);
    }

    // Names listed here are read from the window's fields. Any other name goes through findChild
    // by object name, which gives null when no child carries it.
    static QWidget* control(MainWindow* w, const QString& name)
    {
        if (name == QLatin1String("IW1"))
            return w->IW1;
        if (name == QLatin1String("IW2"))
            return w->IW2;
        if (name == QLatin1String("IW3"))
            return w->IW3;
        if (name == QLatin1String("IW4"))
            return w->IW4;
        if (name == QLatin1String("IW4a"))
            return w->IW4a;
        if (name == QLatin1String("IW1a"))
            return w->IW1a;
        if (name == QLatin1String("IW2a"))
            return w->IW2a;
        if (name == QLatin1String("IW3a"))
            return w->IW3a;
        return w->findChild<QWidget*>(name);
    }

private slots:
    // QTest runs slots in declaration order, so this slot sees the window before any other slot
    // changes it. The size is the creation size the layout rows assume, no picture is loaded so
    // both buttons are off, and the frame is centred on the primary screen's available area to
    // within one pixel.
    void freshWindow()
    {
        MainWindow* w = MainWindow::instance();
        // A second call must hand back the same window, which every later slot relies on.
        QCOMPARE(MainWindow::instance(), w);
        QCOMPARE(w->Title(), QStringLiteral("Starwick"));
        QCOMPARE(QSize(w->Width(), w->Height()), QSize(540, 545));
        QCOMPARE(w->ImageName->text(), QStringLiteral("Astronomy Picture of the Day"));
        QCOMPARE(w->StatsText->text(), QStringLiteral("Idle."));
        QCOMPARE(w->ProgressBar1->value(), 0);
        QCOMPARE(w->ProgressBar1->maximum(), 100);
        QVERIFY(!w->SaveButton->isEnabled());
        QVERIFY(!w->SetButton->isEnabled());
        QCOMPARE(w->defaultButton(), w->SaveButton);
        QCOMPARE(w->Timer1->Period(), 5000);
        QCOMPARE(w->Timer1->GetMode(), 1); // armed once by the window's opening
        QVERIFY(w->p == nullptr);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(qAbs(w->frameGeometry().center().x() - screen.center().x()) <= 1);
    }

    void layoutAtCreation_data() { fillControlRows(); }
    void layoutAtCreation()
    {
        QFETCH(QString, control);
        QFETCH(QRect, atCreation);
        MainWindow* w = MainWindow::instance();
        // Sets the creation size explicitly so no row depends on what an earlier slot left behind.
        w->SetWidth(540);
        w->SetHeight(545);
        QCOMPARE(placeOf(w, TestMainWindow::control(w, control)), atCreation);
    }

    void layoutAfterResize_data() { fillControlRows(); }
    void layoutAfterResize()
    {
        QFETCH(QString, control);
        QFETCH(QRect, grown);
        MainWindow* w = MainWindow::instance();
        // Grows from 540 x 545 to 740 x 645 to match each row's second rect, then shrinks back for
        // the slots that follow.
        w->SetWidth(740);
        w->SetHeight(645);
        QCOMPARE(placeOf(w, TestMainWindow::control(w, control)), grown);
        w->SetWidth(540);
        w->SetHeight(545);
    }

    void cannotShrinkBelowCreationSize()
    {
        MainWindow* w = MainWindow::instance();
        // Asks for less than 540 x 545 in both directions. The window keeps its creation size, so
        // that size acts as a minimum.
        w->SetWidth(300);
        w->SetHeight(200);
        QCOMPARE(QSize(w->Width(), w->Height()), QSize(540, 545));
    }

    // The rows show the rule the window keeps. A wider-than-tall picture is scaled to the area's
    // width; any other picture is scaled to its height. The result is centred in the other
    // direction and may overflow it. Example: 960 x 802 at 0.5 is 480 x 401, so y = (355 - 401) /
    // 2 = -23. Example: 100 x 100 at 3.55 is 355 square, so x = (480 - 355) / 2 = 62.5, which
    // becomes 63.
    void scalingRule_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QRect>("drawn");
        QTest::newRow("wide picture larger than the area")
            << QSize(960, 802) << QSize(480, 355) << 0.5 << QRect(0, -23, 480, 401);
        QTest::newRow("small picture is enlarged")
            << QSize(160, 101) << QSize(480, 355) << 3.0 << QRect(0, 26, 480, 303);
        QTest::newRow("tall picture fits the height")
            << QSize(284, 710) << QSize(480, 355) << 0.5 << QRect(169, 0, 142, 355);
        QTest::newRow("square picture fits the height")
            << QSize(100, 100) << QSize(480, 355) << 3.55 << QRect(63, 0, 355, 355);
        QTest::newRow("square in a tall area overlaps the sides")
            << QSize(100, 100) << QSize(300, 600) << 6.0 << QRect(-150, 0, 600, 600);
    }
    void scalingRule()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, area);
        QFETCH(double, factor);
        QFETCH(QRect, drawn);
        // FitFactor and DrawnRect are static, so the rule is checked without touching the shared
        // window.
        const double fit = MainWindow::FitFactor(picture, area);
        QCOMPARE(fit, factor);
        QCOMPARE(MainWindow::DrawnRect(picture, fit, area), drawn);
    }

    // A 160 x 101 picture in the 480 x 355 canvas fits at factor 3 and is drawn 480 x 303 from y =
    // 26. The middle pixel (240, 177) is therefore red, while (240, 10) lies above the picture.
    void redrawFitsAndCentresThePicture()
    {
        MainWindow* w = MainWindow::instance();
        QImage red(160, 101, QImage::Format_RGB32);
        red.fill(Qt::red);
        w->p = std::make_shared<platform::Picture>(red);
        w->RedrawImage();
        QCOMPARE(w->factor, 3.0);
        const QImage shown = w->Canvas1->grab().toImage();
        QCOMPARE(QColor(shown.pixel(240, 177)), QColor(Qt::red));
        QCOMPARE(QColor(shown.pixel(240, 10)), MainWindow::areaGrey()); // above the drawn picture
        // A bigger window re-fits the picture once the resize has settled.
        w->SetWidth(640);
        // Widening by 100 makes the canvas 580 wide, so the landscape picture refits at 580 / 160
        // = 3.625. QTRY_COMPARE polls because the refit waits for the resize to settle.
        QTRY_COMPARE(w->factor, 580.0 / 160.0);
        w->SetWidth(540);
        QTRY_COMPARE(w->factor, 3.0);
        // Drops the picture so later slots start without one.
        w->p.reset();
    }

    // Every text the status line can show, with the longest values it can hold, reads whole on
    // that one line at the smallest window, in the line's own font, and names no path.
    void everyStatusTextReadsWhole_data()
    {
        using namespace StatusText;
        using platform::HTTPSocket;
        QTest::addColumn<QString>("text");
        // Each row is named by its own text.
        const auto row = [](const QString& text) { QTest::newRow(qPrintable(text)) << text; };
        // Values at the top of their range, such as 100, 99999.9, 65535 and the largest fetchable
        // file size, give the longest text each message can show.
        for (const QString& text :
             {idle(), connecting(), retrievingArchive(), archiveListsNoDays(), grabbingImage(),
              grabbingProgress(100, 99999.9), grabbingReceived(99999.9), downloadComplete(65535, 65535),
              dayHasNoPicture(), notAPicture(false), notAPicture(true), pictureIncomplete(), pictureStopped(),
              pictureTooLargeToFetch(platform::Picture::kMaxFileBytes)})
            row(text);
        // Every listed failure code, plus 999 as a code outside the list, is tried under each of
        // the three requests. transferFailed is added only where it reads differently from
        // requestFailed, so an equal text is not listed twice.
        for (Request request : {Request::Archive, Request::DayPage, Request::Picture}) {
            for (int code :
                 {int(HTTPSocket::FileError), int(HTTPSocket::NetworkFailure), int(HTTPSocket::InvalidAddress),
                  int(HTTPSocket::ConnectionClosed), int(HTTPSocket::HostNotFound), int(HTTPSocket::ConnectionRefused),
                  int(HTTPSocket::TlsFailure), int(HTTPSocket::PageTooLarge), int(HTTPSocket::TooManyRedirects),
                  int(HTTPSocket::FileWriteFailed), int(HTTPSocket::ProxyAuthenticationFailed),
                  int(HTTPSocket::TimedOut), int(HTTPSocket::DownloadTooLarge), int(HTTPSocket::DownloadRefused),
                  999}) {
                row(requestFailed(request, code));
                if (transferFailed(request, code) != requestFailed(request, code))
                    row(transferFailed(request, code));
            }
            for (int status : {404, 407, 503, 599})
                row(answerRefused(request, status));
            // An unresolved name reads otherwise while the proxy is on, and a proxy's 407 once a
            // login is set.
            Globals::UseProxy = true;
            Globals::pUserName = QStringLiteral("ann");
            row(requestFailed(request, HTTPSocket::HostNotFound));
            row(requestFailed(request, HTTPSocket::ProxyAuthenticationFailed));
            // Both globals are put back before the next request's rows and before the texts built
            // after the loop, so those texts read with the proxy off and no login set.
            Globals::UseProxy = false;
            Globals::pUserName.clear();
        }
        // The system's reasons for a file that cannot be written, the longest ones that can come.
        const QStringList reasons{"No space left on device",
                                  "Read-only file system",
                                  "Disk quota exceeded",
                                  "Permission denied",
                                  "No such file or directory",
                                  "Not a directory",
                                  "Is a directory",
                                  "File too large",
                                  "Input/output error",
                                  ""};
        // Each reason feeds three messages. The error handed to systemReason carries a full home
        // path, which the test slot then checks never reaches the shown text. The empty reason
        // covers an error with nothing after its colon.
        for (const QString& reason : reasons) {
            row(pictureNotKept(reason));
            const QString error = "Cannot write /home/someone/Pictures/Starwick Images/ap241220.png: " + reason;
            row(notSaved(systemReason(error)));
            row(notSet(systemReason(error)));
        }
        row(notSaved(systemReason("Existing file /home/someone/Pictures/a.png is not writable")));
        row(notSaved(pictureGone()));
        row(notSet(pictureGone()));
        row(fileInTheWay("Starwick Images"));
        row(fileInTheWay("Pictures"));
        // kNotRun and kTimedOut are tried alongside ordinary exit codes.
        for (int exitCode : {1, 2, 3, 4, 255, platform::ScriptService::kNotRun, platform::ScriptService::kTimedOut})
            row(desktopScriptFailure(exitCode));
        for (const char* cause :
             {"the file links to a named pipe", "the file is not a regular file", "no space left on device",
              "read-only file system", "the file is a broken link", "the file holds no settings"})
            row(preferencesNotSaved(QString::fromUtf8(cause)));
    }
    void everyStatusTextReadsWhole()
    {
        QFETCH(QString, text);
        MainWindow* w = MainWindow::instance();
        w->SetWidth(540);
        w->SetHeight(545);
        // The status line is narrowest at the creation size. The text is measured in the label's
        // own font against the contents width, which leaves out the label's margins and frame.
        w->StatsText->setText(text);
        const int room = w->StatsText->contentsRect().width();
        QVERIFY2(
            w->StatsText->fontMetrics().horizontalAdvance(text) <= room,
            qPrintable(
                QStringLiteral("%1 px > %2 px").arg(w->StatsText->fontMetrics().horizontalAdvance(text)).arg(room)));
        // systemReason must have cut the home path from each error built in the data rows.
        QVERIFY(!text.contains(QLatin1String("/home/someone")));
    }

    // Without a picture, a resize must leave factor at the 0 set here. Waiting twice the settle
    // time lets any delayed refit run, so a changed factor would show that one ran.
    void resizeWithoutPictureDrawsNothing()
    {
        MainWindow* w = MainWindow::instance();
        w->p.reset();
        w->factor = 0;
        w->SetWidth(600);
        QTest::qWait(platform::Window::kResizeSettleMs * 2);
        QCOMPARE(w->factor, 0.0);
        w->SetWidth(540);
    }
};

STARWICK_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
