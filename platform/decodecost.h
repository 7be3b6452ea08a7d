#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>

namespace Starwick::platform {

/// What decoding a picture file will hold in memory besides the bitmap it is asked for, as the
/// file's own headers tell it. The image reader reports a picture's size, but the decoders behind
/// it can hold more than a bitmap of that size:
/// - a JPEG whose data comes in several scans (progressive, or one component per scan) makes the
///   decoder keep every DCT coefficient of the whole picture, two bytes for each of 64 per 8 x 8
///   block of each component, whatever size it is decoded at;
/// - a 16-bit PNG is decoded into 8 bytes per pixel before it is turned into 4;
/// - a GIF is decoded onto its logical screen, which can be far larger than the size reported
///   (which follows the first frame when the screen is more than ten times larger), and a frame
///   that restores what was under it keeps a copy of that area too.
/// Every header is read in one pass over the bytes; a file cut short or holding garbage gives what
/// could be read (the decoder refuses such a file anyway).
struct DecodeCost
{
    /// The bitmap the decoder makes when it decodes in full, and its bytes per pixel; an empty
    /// size when the headers do not say (then the reader's size holds).
    QSize decodedSize;
    int bytesPerPixel = 4;
    /// Bytes held beside that bitmap while decoding: a JPEG's coefficients, a GIF's saved area.
    qint64 heldBytes = 0;
};

/// The decode cost of `file`, a whole picture file of the reader's `format` ("jpeg", "png", "gif").
DecodeCost DecodeCostOf(QByteArrayView file, const QByteArray& format);

/// Where a JPEG's coded picture data starts: the first start-of-scan marker after the segments
/// (metadata, tables, an embedded thumbnail with its own end mark); -1 when the file ends before it.
qsizetype JpegScanStart(QByteArrayView file);

} // namespace Starwick::platform
