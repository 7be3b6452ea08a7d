/*
 * Takes small real picture files and rewrites a few bytes of their headers, or adds filler, so
 * that they claim far larger or costlier decodes than their size suggests. Each function takes its
 * input by value or by const reference and returns the altered bytes. The offsets the functions
 * write to follow the JPEG frame and scan headers, the GIF logical screen descriptor and the PNG
 * IHDR chunk. They depend on the input being a well-formed file of that kind.
 */
#include "support/costlypictures.h"

#include <QBuffer>
#include <QImageWriter>

namespace Starwick::Test::CostlyPictures {

namespace {

// Writes the most significant byte first, as PNG stores its numbers: 1920 becomes 00 00 07 80 at
// at..at+3.
void putBigEndian32(QByteArray& bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (24 - 8 * i));
}

} // namespace

QByteArray jpegClaiming(QByteArray jpeg, int width, int height)
{
    // The search starts past the two-byte start-of-image mark, and i + 9 keeps every byte read or
    // written in range; with no frame header found the result is empty.
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        const auto marker = uchar(jpeg[i + 1]);
        // Baseline, extended and progressive frame headers share one layout: 2 length bytes, 1
        // precision byte, then height and width in big-endian form.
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

QByteArray progressiveJpeg(const QImage& image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // Progressive writing is what makes the decoder keep every coefficient until the last scan.
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    return buffer.data();
}

QByteArray jpegSampled(QByteArray jpeg, const QByteArray& sampling, bool perComponent)
{
    // The loop does not stop at the frame header, so it goes on to the first scan header.
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        const auto marker = uchar(jpeg[i + 1]);
        // Byte i + 9 is the component count, and each component's sampling byte sits at 11 + 3c; a
        // sampling array of another length leaves the frame untouched.
        if (uchar(jpeg[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2) && uchar(jpeg[i + 9]) == sampling.size()) {
            for (qsizetype c = 0; c < sampling.size(); ++c)
                jpeg[i + 11 + 3 * c] = sampling[c];
        }
        if (uchar(jpeg[i]) == 0xFF && marker == 0xDA) {
            if (perComponent) {
                // The scan header keeps its first component's selector and drops the others'.
                const int components = uchar(jpeg[i + 4]);
                // Component entries start at i + 5, two bytes each, so removing 2 * (count - 1)
                // bytes at i + 7 keeps only the first; with 3 components, 4 bytes go.
                jpeg.remove(i + 7, 2 * (components - 1));
                // The scan header's length is 6 plus 2 per component, so one component gives 8.
                jpeg[i + 3] = char(6 + 2);
                jpeg[i + 4] = 1;
            }
            break;
        }
    }
    return jpeg;
}

QByteArray padded(const QByteArray& jpeg, qsizetype count)
{
    // The last two bytes, the end mark, are moved after the zeros: 1000 bytes with count 500
    // become 1500, ending as before.
    return jpeg.chopped(2) + QByteArray(count, '\0') + jpeg.right(2);
}

QByteArray gifOnScreen(const QSize& screen)
{
    QByteArray gif("GIF89a");
    // GIF stores the screen size little-endian: a width of 5000 gives the bytes 0x88 then 0x13.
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

QByteArray png16(QByteArray png, const QSize& size)
{
    // After the 8-byte signature and the chunk's length and type, IHDR holds width at 16, height
    // at 20 and bit depth at 24.
    putBigEndian32(png, 16, quint32(size.width()));
    putBigEndian32(png, 20, quint32(size.height()));
    png[24] = 16;
    // The header chunk's CRC-32 (ISO 3309, as zlib's), over its type and data.
    quint32 crc = 0xFFFFFFFFu;
    // Bytes 12 to 28 are the chunk's type and its 13 data bytes, and the CRC goes right after them
    // at 29.
    for (qsizetype i = 12; i < 29; ++i) {
        crc ^= uchar(png[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    putBigEndian32(png, 29, ~crc);
    return png;
}

} // namespace Starwick::Test::CostlyPictures
