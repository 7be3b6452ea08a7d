#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>
#include <initializer_list>

namespace Starwick {

/// Hands control back through a caller's yield during the long scans of a page: once each time the
/// scans have read a piece of text (kPiece characters or bytes) since the last hand-back, so that
/// the time between two stays bounded however long the page. A null yield is never called. It
/// keeps a reference to `yield`, which must outlive it.
class ScanYield
{
public:
    static constexpr qsizetype kPiece = qsizetype(1) << 20;

    explicit ScanYield(const std::function<void()>& yield)
        : m_yield(yield)
    {}

    /// `count` more characters read; hands back when a piece has been read since the last time.
    void read(qsizetype count)
    {
        m_read += count;
        if (m_read >= kPiece)
            now();
    }
    /// Hands back at once (after a removed tag, say), which starts a new piece.
    void now()
    {
        m_read = 0;
        if (m_yield)
            m_yield();
    }

private:
    const std::function<void()>& m_yield;
    qsizetype m_read = 0;
};

/// Turns the bytes of a web page into text, one line at a time: a line that is valid UTF-8 is read
/// as UTF-8, any other line as Windows-1252, since the site's pages say UTF-8 but some of their
/// lines hold raw Latin-1 bytes. Lines end at CR, LF or CR LF, and every line end is kept as it
/// stands. A UTF-8 byte-order mark at the start of the page is dropped. Calls `yield` once per
/// piece of bytes read (see ScanYield).
QString DecodePageText(const QByteArray& bytes, const std::function<void()>& yield = {});

/// Plain text from a piece of a page: removes every tag ("<" through the next ">"), turns every
/// CR and LF into a blank, then replaces each pair of blanks by one in a single pass (so three or
/// four blanks in a row leave two). Entities stay as written and a ">" with no "<" before it stays.
/// A "<" with no ">" after it is kept, with all the text after it. Calls `yield` once per removed
/// tag, and once per piece of text read without a tag (see ScanYield), so a caller on the event
/// loop can keep the window responsive. Linear in the input.
QString ClearHTML(QString s, const std::function<void()>& yield = {});

/// A text to look for, and whether letter case counts.
struct Needle
{
    QStringView text;
    Qt::CaseSensitivity cs = Qt::CaseSensitive;
    /// Where given, whether an occurrence at `at` of `text` in `page` counts; others are passed by.
    bool (*counts)(QStringView page, qsizetype at) = nullptr;
};

/// The first place at or after `from` (from 0) where any of `needles` occurs in `text`, or -1: the
/// earliest of what QStringView::indexOf gives for each, but read a piece at a time, telling `yield`
/// what was read, and ending at the first piece that holds one.
qsizetype FindFirst(QStringView text, const Needle* needles, qsizetype count, qsizetype from, ScanYield& yield);
inline qsizetype FindFirst(QStringView text, std::initializer_list<Needle> needles, qsizetype from, ScanYield& yield)
{
    return FindFirst(text, needles.begin(), qsizetype(needles.size()), from, yield);
}

/// The text operations of the page cuts. Positions count from 1, and 0 means "not found".
namespace TextOps {

/// Position of the first `marker` in `text` at or after `start`, or 0.
int Find(const QString& text, const QString& marker, int start = 1);

/// The run of `length` characters from position `start` on; "" for a length of 0 or less.
QString Mid(const QString& text, int start, int length);

/// Field `n` (from 1) of `text` split at every `separator`: field 1 is everything before the first
/// separator (the whole text when there is none); a field beyond the last is "".
QString Field(const QString& text, const QString& separator, int n);

/// The decimal number `text` begins with (after leading white space), or 0 when it begins with none.
double Val(const QString& text);

} // namespace TextOps

} // namespace Starwick
