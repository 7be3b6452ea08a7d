/*
 * Checks what platform::Picture::Open accepts and refuses: ordinary formats the site serves, files
 * that are no picture at all, files whose decoding would need too much memory, a JPEG with data
 * after its end mark, and a very large picture kept at a reduced size. Each test writes bytes
 * under the test home, opens the path and checks either the reported size or the error text. Test
 * pictures come from gradient through QImageWriter, from the fixture site's builders, or from the
 * CostlyPictures helpers that rewrite headers, sampling or padding. The last test draws a mask
 * picture through Graphics and checks the alpha of the composed result.
 */
#include "platform/decodecost.h"
#include "platform/graphics.h"
#include "platform/picture.h"
#include "support/apodsite.h"
#include "support/costlypictures.h"
#include "support/testenv.h"

#include <QImageWriter>

using namespace Starwick;
using namespace Starwick::Test::CostlyPictures;

namespace {

// Returns the path even when writing fails, with only a warning; the Open that follows then
// reports the failure.
QString writePicture(const QImage& image, const char* format, const QString& name)
{
    const QString path = Test::homePath() + u'/' + name;
    QImageWriter writer(path, format);
    if (!writer.write(image))
        qWarning("Cannot write %s: %s", qPrintable(path), qPrintable(writer.errorString()));
    return path;
}

// Red follows x, green follows y and blue is fixed at 128; integer division keeps values below
// 255, e.g. width 160 and x 159 gives 40545 / 160 = 253.
QImage gradient(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        // Valid because Format_RGB32 stores each pixel as one 32-bit QRgb.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(x * 255 / size.width(), y * 255 / size.height(), 128);
    }
    return image;
}

} // namespace

class TestPictureFormats : public QObject
{
    Q_OBJECT

private slots:
    void opensWhatTheSiteServes_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size");
        QTest::newRow("JPEG") << QByteArray("jpeg") << QSize(160, 101);
        QTest::newRow("progressive JPEG") << QByteArray("progressive") << QSize(640, 480);
        QTest::newRow("PNG") << QByteArray("png") << QSize(284, 710);
        QTest::newRow("GIF") << QByteArray("gif") << QSize(48, 36);
    }
    void opensWhatTheSiteServes()
    {
        QFETCH(QByteArray, format);
        QFETCH(QSize, size);
        QString path = Test::homePath() + QStringLiteral("/small.") + format;
        if (format == "gif") {
            // Qt reads GIF but does not write it.
            QVERIFY(Test::writeFileBytes(path, Test::ApodSite::makeGif(size)));
        } else if (format == "progressive") {
            QVERIFY(Test::writeFileBytes(path, progressiveJpeg(gradient(size))));
        } else {
            // The returned path is the same string as the one built above.
            path = writePicture(gradient(size), format.constData(), QStringLiteral("small.") + format);
        }
        QString error;
        const platform::PictureRef picture = platform::Picture::Open(path, &error);
        QVERIFY2(picture, qPrintable(error));
        QCOMPARE(QSize(picture->Width(), picture->Height()), size);
        // At these sizes the decoded bitmap is kept at full size, unlike the reduced one in
        // aVeryLargePictureIsKeptReduced.
        QCOMPARE(picture->image().size(), size);
    }

    void refusesWhatIsNoPicture_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("an error page") << QByteArray("<html><body>404 Not Found</body></html>");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("PNG signature only") << QByteArray("\x89PNG\r\n\x1a\n", 8);
        QTest::newRow("a JPEG cut in the middle") << Test::ApodSite::makeJpeg(QSize(64, 40)).chopped(300);
        QTest::newRow("a GIF without its trailer") << Test::ApodSite::makeGif(QSize(16, 12)).chopped(1);
        // A few hundred bytes whose header claims 65500 x 65500: decoding it would make a bitmap of
        // hundreds of megabytes and show grey. Data after the end mark does not make up for it.
        const QByteArray claimsHuge = jpegClaiming(Test::ApodSite::makeJpeg(QSize(16, 16)), 65500, 65500);
        QTest::newRow("a tiny JPEG claiming 65500 x 65500") << claimsHuge;
        QTest::newRow("the same with data after its end") << claimsHuge + QByteArray(4 * 1024 * 1024, 'v');
    }
    void refusesWhatIsNoPicture()
    {
        QFETCH(QByteArray, bytes);
        const QString path = Test::homePath() + QStringLiteral("/broken.jpg");
        QVERIFY(Test::writeFileBytes(path, bytes));
        QString error;
        QVERIFY(!platform::Picture::Open(path, &error));
        // Every refusal carries a reason for the caller to show.
        QVERIFY(!error.isEmpty());
    }

    void refusesWhatWouldCostTooMuchToDecode_data()
    {
        // Each file holds enough data for the size its header claims and would be decoded at a
        // reduced size into a small bitmap; what the decoder holds on the way is what counts.
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray progressive = progressiveJpeg(gradient(QSize(64, 48)));
        // One sampling byte per component, horizontal factor in the high nibble and vertical in
        // the low: 0x11 for all three is 4:4:4, 0x22 for luma is 4:2:0.
        const QByteArray fourFourFour("\x11\x11\x11", 3);
        const QByteArray fourTwoZero("\x22\x11\x11", 3);
        // 20000 x 20000 x 3 components x 2 bytes per coefficient = 2.4 GB; with 4:2:0 the two
        // chroma planes are a quarter each, giving 1.2 GB.
        QTest::newRow("progressive 20000 x 20000, 4:4:4 (2.4 GB of coefficients)")
            << padded(jpegSampled(jpegClaiming(progressive, 20000, 20000), fourFourFour), 200 * 1024);
        QTest::newRow("progressive 20000 x 20000, 4:2:0 (1.2 GB)")
            << padded(jpegSampled(jpegClaiming(progressive, 20000, 20000), fourTwoZero), 200 * 1024);
        QTest::newRow("progressive 65500 x 65500 (26 GB)")
            << padded(jpegSampled(jpegClaiming(progressive, 65500, 65500), fourTwoZero), 1100 * 1024);
        QTest::newRow("sequential 20000 x 20000, one component per scan") << padded(
            jpegSampled(jpegClaiming(Test::ApodSite::makeJpeg(QSize(64, 48)), 20000, 20000), fourFourFour, true),
            200 * 1024);
        QTest::newRow("a one-pixel GIF on a 16000 x 16000 screen") << gifOnScreen(QSize(16000, 16000));
        // At 8 bytes a pixel, 9000 x 9000 = 81,000,000 pixels come to about 618 MiB.
        QTest::newRow("a 16-bit PNG of 9000 x 9000 (620 MiB as it decodes)")
            << png16(Test::ApodSite::makePng(QSize(8, 8)), QSize(9000, 9000));
    }
    void refusesWhatWouldCostTooMuchToDecode()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!bytes.isEmpty());
        const QString path = Test::homePath() + QStringLiteral("/costly");
        QVERIFY(Test::writeFileBytes(path, bytes));
        QString error;
        QVERIFY(!platform::Picture::Open(path, &error));
        // The specific wording separates a cost refusal from a file that is simply broken.
        QVERIFY2(error.contains(u"too large to show"), qPrintable(error));
    }

    void aLargeProgressiveJpegWithinTheBudgetOpens()
    {
        // 6000 x 4000 in 4:2:0 keeps 72 MB of coefficients: a large photograph still shows.
        const QString path = Test::homePath() + QStringLiteral("/wide.jpg");
        QVERIFY(Test::writeFileBytes(path, progressiveJpeg(gradient(QSize(6000, 4000)))));
        QString error;
        const platform::PictureRef picture = platform::Picture::Open(path, &error);
        QVERIFY2(picture, qPrintable(error));
        QCOMPARE(QSize(picture->Width(), picture->Height()), QSize(6000, 4000));
    }

    void aJpegWithDataAfterItsEndOpens_data()
    {
        // Phones append a video or other data after the picture's end mark, which is then looked
        // for from the first scan on, a megabyte at a time.
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray jpeg = Test::ApodSite::makeJpeg(QSize(64, 40));
        const QByteArray after(200 * 1024, 'v');
        QTest::newRow("200 KiB after the end") << jpeg + after;
        // The padding is measured from the first scan, so the two-byte end mark ends up split
        // across the last byte of the first 1 MiB searched.
        const qsizetype toBoundary = platform::JpegScanStart(jpeg) + 1024 * 1024 - 1 - (jpeg.size() - 2);
        QTest::newRow("an end mark across the first megabyte's end") << padded(jpeg, toBoundary) + after;
    }
    void aJpegWithDataAfterItsEndOpens()
    {
        QFETCH(QByteArray, bytes);
        const QString path = Test::homePath() + QStringLiteral("/motion.jpg");
        QVERIFY(Test::writeFileBytes(path, bytes));
        QString error;
        const platform::PictureRef picture = platform::Picture::Open(path, &error);
        QVERIFY2(picture, qPrintable(error));
        QCOMPARE(QSize(picture->Width(), picture->Height()), QSize(64, 40));
    }

    void aVeryLargePictureIsKeptReduced()
    {
        // 12000 x 8000 is over the image reader's default allocation limit as 32-bit pixels.
        const QSize size(12000, 8000);
        // 12000 x 8000 x 4 bytes is 384,000,000 bytes.
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(20, 30, 60));
        const QString path = writePicture(image, "png", QStringLiteral("huge.png"));
        // The 384 MB bitmap is released before Open decodes the file.
        image = QImage();
        QString error;
        const platform::PictureRef picture = platform::Picture::Open(path, &error);
        QVERIFY2(picture, qPrintable(error));
        QCOMPARE(QSize(picture->Width(), picture->Height()), size);
        // Width and Height report the full size, while the kept bitmap has no side above
        // kMaxDecodedSide.
        QVERIFY(std::max(picture->image().width(), picture->image().height()) <= platform::Picture::kMaxDecodedSide);
        // A uniform fill keeps its colour when reduced, so any sampled pixel must match.
        QCOMPARE(picture->image().pixelColor(10, 10), QColor(20, 30, 60));
    }

    void maskMakesPartsTransparent()
    {
        platform::Picture picture(gradient(QSize(10, 10)));
        platform::Picture mask(10, 10);
        {
            platform::Graphics g = mask.graphics();
            g.SetForeColor(Qt::black);
            g.FillRect(0, 0, 5, 10); // left half opaque, right half stays white: transparent
        }
        // The mask is drawn into the picture's own mask; composed() then applies it, making black
        // areas opaque and white ones transparent.
        picture.Mask().graphics().DrawPicture(mask, 0, 0);
        QCOMPARE(qAlpha(picture.composed().pixel(2, 5)), 255);
        QCOMPARE(qAlpha(picture.composed().pixel(7, 5)), 0);
    }
};

STARWICK_TEST_MAIN(TestPictureFormats)
#include "tst_pictureformats.moc"
