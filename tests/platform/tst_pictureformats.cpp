#include "platform/decodecost.h"
#include "platform/graphics.h"
#include "platform/picture.h"
#include "support/apodsite.h"
#include "support/testenv.h"

#include <QBuffer>
#include <QImageWriter>

using namespace Starwick;

namespace {

// `jpeg` with the frame header's height and width set to the given ones.
QByteArray jpegClaiming(QByteArray jpeg, int width, int height)
{
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        const auto marker = uchar(jpeg[i + 1]);
        if (uchar(jpeg[i]) == 0xFF && (marker == 0xC0 || marker == 0xC1 || marker == 0xC2)) {
            jpeg[i + 5] = char(height >> 8);
            jpeg[i + 6] = char(height & 0xFF);
            jpeg[i + 7] = char(width >> 8);
            jpeg[i + 8] = char(width & 0xFF);
            return jpeg;
        }
    }
    return {};
}

// A JPEG written in progressive scans, the way the decoder keeps every coefficient for.
QByteArray progressiveJpeg(const QImage& image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    return buffer.data();
}

// `jpeg` with its components' sampling factors set to `sampling` (one byte each, horizontal then
// vertical) and, when `perComponent`, a first scan that carries one component only.
QByteArray jpegSampled(QByteArray jpeg, const QByteArray& sampling, bool perComponent = false)
{
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        const auto marker = uchar(jpeg[i + 1]);
        if (uchar(jpeg[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2) && uchar(jpeg[i + 9]) == sampling.size()) {
            for (qsizetype c = 0; c < sampling.size(); ++c)
                jpeg[i + 11 + 3 * c] = sampling[c];
        }
        if (uchar(jpeg[i]) == 0xFF && marker == 0xDA) {
            if (perComponent) {
                // The scan header keeps its first component's selector and drops the others'.
                const int components = uchar(jpeg[i + 4]);
                jpeg.remove(i + 7, 2 * (components - 1));
                jpeg[i + 3] = char(6 + 2);
                jpeg[i + 4] = 1;
            }
            break;
        }
    }
    return jpeg;
}

// `jpeg` with `count` more bytes of coded data before its end mark: enough data for the size
// its header claims, so only what decoding it would hold refuses it.
QByteArray padded(const QByteArray& jpeg, qsizetype count)
{
    return jpeg.chopped(2) + QByteArray(count, '\0') + jpeg.right(2);
}

// A GIF whose logical screen is `screen` and whose only frame is one pixel: the reader reports the
// frame's extent but decodes onto the screen.
QByteArray gifOnScreen(const QSize& screen)
{
    QByteArray gif("GIF89a");
    gif += char(screen.width() & 0xFF);
    gif += char(screen.width() >> 8);
    gif += char(screen.height() & 0xFF);
    gif += char(screen.height() >> 8);
    gif += QByteArray("\x80\x00\x00"
                      "\x00\x00\x00\xFF\xFF\xFF",
                      9);
    gif += QByteArray(",\x00\x00\x00\x00\x01\x00\x01\x00\x00"
                      "\x02\x02\x44\x01\x00;",
                      16);
    return gif;
}

void putBigEndian32(QByteArray& bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (24 - 8 * i));
}

// `png` with its header's bit depth set to 16 and its size to `size`.
QByteArray png16(QByteArray png, const QSize& size)
{
    putBigEndian32(png, 16, quint32(size.width()));
    putBigEndian32(png, 20, quint32(size.height()));
    png[24] = 16;
    // The header chunk's CRC-32 (ISO 3309, as zlib's), over its type and data.
    quint32 crc = 0xFFFFFFFFu;
    for (qsizetype i = 12; i < 29; ++i) {
        crc ^= uchar(png[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    putBigEndian32(png, 29, ~crc);
    return png;
}

QString writePicture(const QImage& image, const char* format, const QString& name)
{
    const QString path = Test::homePath() + u'/' + name;
    QImageWriter writer(path, format);
    if (!writer.write(image))
        qWarning("Cannot write %s: %s", qPrintable(path), qPrintable(writer.errorString()));
    return path;
}

QImage gradient(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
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
            path = writePicture(gradient(size), format.constData(), QStringLiteral("small.") + format);
        }
        QString error;
        const platform::PictureRef picture = platform::Picture::Open(path, &error);
        QVERIFY2(picture, qPrintable(error));
        QCOMPARE(QSize(picture->Width(), picture->Height()), size);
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
        QVERIFY(!error.isEmpty());
    }

    void refusesWhatWouldCostTooMuchToDecode_data()
    {
        // Each file holds enough data for the size its header claims and would be decoded at a
        // reduced size into a small bitmap; what the decoder holds on the way is what counts.
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray progressive = progressiveJpeg(gradient(QSize(64, 48)));
        const QByteArray fourFourFour("\x11\x11\x11", 3);
        const QByteArray fourTwoZero("\x22\x11\x11", 3);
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
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(20, 30, 60));
        const QString path = writePicture(image, "png", QStringLiteral("huge.png"));
        image = QImage();
        QString error;
        const platform::PictureRef picture = platform::Picture::Open(path, &error);
        QVERIFY2(picture, qPrintable(error));
        QCOMPARE(QSize(picture->Width(), picture->Height()), size);
        QVERIFY(std::max(picture->image().width(), picture->image().height()) <= platform::Picture::kMaxDecodedSide);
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
        picture.Mask().graphics().DrawPicture(mask, 0, 0);
        QCOMPARE(qAlpha(picture.composed().pixel(2, 5)), 255);
        QCOMPARE(qAlpha(picture.composed().pixel(7, 5)), 0);
    }
};

STARWICK_TEST_MAIN(TestPictureFormats)
#include "tst_pictureformats.moc"
