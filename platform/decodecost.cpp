#include "platform/decodecost.h"

#include <algorithm>

namespace Starwick::platform {

namespace {

qint64 bigEndian16(const uchar* at)
{
    return (qint64(at[0]) << 8) | at[1];
}

qint64 littleEndian16(const uchar* at)
{
    return qint64(at[0]) | (qint64(at[1]) << 8);
}

qint64 bigEndian32(const uchar* at)
{
    return (bigEndian16(at) << 16) | bigEndian16(at + 2);
}

qint64 divideRoundingUp(qint64 a, qint64 b)
{
    return (a + b - 1) / b;
}

// The start-of-frame markers of every coding process; 0xC4 (Huffman tables), 0xC8 (reserved) and
// 0xCC (arithmetic conditioning) lie among them but are not frames.
bool isFrameMarker(uchar marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool isProgressiveFrame(uchar marker)
{
    return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

struct JpegHeaders
{
    qsizetype frame = -1; // the first frame header's marker
    qsizetype scan = -1;  // the first start-of-scan marker
};

// The segments from the start of image up to the first scan, each passed over by its length: one
// step of at least two bytes per marker.
JpegHeaders walkJpeg(const uchar* data, qsizetype size)
{
    JpegHeaders found;
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return found;
    qsizetype at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF)
            return found;
        const uchar marker = data[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA) {
            found.scan = at;
            return found;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) { // markers without a length
            at += 2;
            continue;
        }
        if (found.frame < 0 && isFrameMarker(marker))
            found.frame = at;
        at += 2 + bigEndian16(data + at + 2);
    }
    return found;
}

// The decoder keeps a whole-picture coefficient buffer when the picture comes in more than one
// scan: always in a progressive frame, and in a sequential one whose first scan does not carry
// every component. Each component then holds its 8 x 8 blocks at full size (its sampling factors
// relative to the largest), padded to whole groups of its factors, 64 coefficients of two bytes each.
qint64 jpegCoefficientBytes(const uchar* data, qsizetype size)
{
    const JpegHeaders headers = walkJpeg(data, size);
    if (headers.frame < 0)
        return 0;
    const uchar* frame = data + headers.frame;
    const qsizetype available = size - headers.frame;
    if (available < 10)
        return 0;
    const qint64 height = bigEndian16(frame + 5);
    const qint64 width = bigEndian16(frame + 7);
    const int components = frame[9];
    if (components == 0 || available < 10 + 3 * qsizetype(components))
        return 0;
    const bool scansPerComponent = headers.scan >= 0 && headers.scan + 4 < size && data[headers.scan + 4] < components;
    if (!isProgressiveFrame(frame[1]) && !scansPerComponent)
        return 0;

    int maxH = 1;
    int maxV = 1;
    for (int i = 0; i < components; ++i) {
        const int h = frame[11 + 3 * i] >> 4;
        const int v = frame[11 + 3 * i] & 0x0F;
        if (h < 1 || h > 4 || v < 1 || v > 4)
            return 0; // the decoder refuses the file
        maxH = std::max(maxH, h);
        maxV = std::max(maxV, v);
    }
    qint64 blocks = 0;
    for (int i = 0; i < components; ++i) {
        const int h = frame[11 + 3 * i] >> 4;
        const int v = frame[11 + 3 * i] & 0x0F;
        const qint64 across = divideRoundingUp(width * h, 8 * maxH);
        const qint64 down = divideRoundingUp(height * v, 8 * maxV);
        blocks += divideRoundingUp(across, h) * h * divideRoundingUp(down, v) * v;
    }
    return blocks * 64 * 2;
}

// The reader decodes a GIF's first frame onto its logical screen, unless the screen is more than
// ten times larger than the frame and larger than 16384 pixels on that side, when the frame's own
// extent replaces it. A frame whose graphic control asks to restore what lay under it (disposal 3)
// has that area, clipped to the screen, copied aside first.
DecodeCost gifCost(const uchar* data, qsizetype size)
{
    DecodeCost cost;
    if (size < 13)
        return cost;
    qint64 screenWidth = littleEndian16(data + 6);
    qint64 screenHeight = littleEndian16(data + 8);
    qsizetype at = 13;
    if (data[10] & 0x80)
        at += 3 * (qsizetype(2) << (data[10] & 0x07));
    int disposal = 0;
    while (at < size && data[at] == 0x21) { // extensions, each a label and sub-blocks up to an empty one
        if (at + 1 >= size)
            return cost;
        const bool graphicControl = data[at + 1] == 0xF9;
        at += 2;
        if (graphicControl && at + 1 < size && data[at] >= 1) {
            const int bits = (data[at + 1] >> 2) & 0x07;
            disposal = bits <= 3 ? bits : 0;
        }
        while (at < size && data[at] != 0)
            at += 1 + qsizetype(data[at]);
        ++at;
    }
    if (at + 10 > size || data[at] != 0x2C)
        return cost;
    const qint64 left = littleEndian16(data + at + 1);
    const qint64 top = littleEndian16(data + at + 3);
    const qint64 frameWidth = littleEndian16(data + at + 5);
    const qint64 frameHeight = littleEndian16(data + at + 7);
    if (screenWidth / 10 > std::max<qint64>(frameWidth, 16384) || screenWidth == 0)
        screenWidth = left + frameWidth;
    if (screenHeight / 10 > std::max<qint64>(frameHeight, 16384) || screenHeight == 0)
        screenHeight = top + frameHeight;
    cost.decodedSize = QSize(int(screenWidth), int(screenHeight));
    if (disposal == 3 && screenWidth > 0 && screenHeight > 0) { // (an empty screen saves nothing)
        const qint64 savedWidth = std::clamp<qint64>(std::min(left + frameWidth, screenWidth) - left, 1, screenWidth);
        const qint64 savedHeight = std::clamp<qint64>(std::min(top + frameHeight, screenHeight) - top, 1, screenHeight);
        cost.heldBytes = savedWidth * savedHeight * 4;
    }
    return cost;
}

// A PNG of 16 bits per sample is decoded into 16-bit RGBA (8 bytes a pixel), except a plain grey
// one (2 bytes); counted as 8 either way.
DecodeCost pngCost(const uchar* data, qsizetype size)
{
    DecodeCost cost;
    if (size < 33 || QByteArrayView(reinterpret_cast<const char*>(data + 12), 4) != "IHDR")
        return cost;
    const qint64 width = bigEndian32(data + 16);
    const qint64 height = bigEndian32(data + 20);
    if (width <= 0 || height <= 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return cost;
    cost.decodedSize = QSize(int(width), int(height));
    cost.bytesPerPixel = data[24] == 16 ? 8 : 4;
    return cost;
}

} // namespace

DecodeCost DecodeCostOf(QByteArrayView file, const QByteArray& format)
{
    const auto* data = reinterpret_cast<const uchar*>(file.data());
    const qsizetype size = file.size();
    if (format == "jpeg") {
        DecodeCost cost;
        cost.heldBytes = jpegCoefficientBytes(data, size);
        return cost;
    }
    if (format == "gif")
        return gifCost(data, size);
    if (format == "png")
        return pngCost(data, size);
    return {};
}

qsizetype JpegScanStart(QByteArrayView file)
{
    return walkJpeg(reinterpret_cast<const uchar*>(file.data()), file.size()).scan;
}

} // namespace Starwick::platform
