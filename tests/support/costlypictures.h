#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

/// Picture files that cost far more to decode than the size of the file or of the bitmap asked
/// for, made from small real ones, for the tests and benchmarks of the decode budget.
namespace Starwick::Test::CostlyPictures {

/// `jpeg` with the frame header's height and width set to the given ones.
QByteArray jpegClaiming(QByteArray jpeg, int width, int height);
/// A JPEG written in progressive scans, the way the decoder keeps every coefficient for.
QByteArray progressiveJpeg(const QImage& image);
/// `jpeg` with its components' sampling factors set to `sampling` (one byte each, horizontal then
/// vertical) and, when `perComponent`, a first scan that carries one component only.
QByteArray jpegSampled(QByteArray jpeg, const QByteArray& sampling, bool perComponent = false);
/// `jpeg` with `count` more bytes of coded data before its end mark: enough data for the size its
/// header claims, so only what decoding it would hold refuses it.
QByteArray padded(const QByteArray& jpeg, qsizetype count);
/// A GIF whose logical screen is `screen` and whose only frame is one pixel: the reader reports the
/// frame's extent but decodes onto the screen.
QByteArray gifOnScreen(const QSize& screen);
/// `png` with its header's bit depth set to 16 and its size to `size`.
QByteArray png16(QByteArray png, const QSize& size);

} // namespace Starwick::Test::CostlyPictures
