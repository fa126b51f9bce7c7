#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

// Record-level helpers of the BIFF8 workbook stream, shared by the writer and the template appender.
namespace zrx::biff {

enum RecordId : quint16 {
    kBof = 0x0809,
    kEof = 0x000A,
    kContinue = 0x003C,
    kCodePage = 0x0042,
    kWindow1 = 0x003D,
    kFont = 0x0031,
    kXf = 0x00E0,
    kStyle = 0x0293,
    kBoundSheet = 0x0085,
    kSst = 0x00FC,
    kExtSst = 0x00FF,
    kFilePass = 0x002F,
    kDsf = 0x0161,
    kWsBool = 0x0081,
    kDefaultRowHeight = 0x0225,
    kDimensions = 0x0200,
    kWindow2 = 0x023E,
    kIndex = 0x020B,
    kDbCell = 0x00D7,
    kRow = 0x0208,
    kLabelSst = 0x00FD,
    kLabel = 0x0204,
    kRString = 0x00D6,
    kNumber = 0x0203,
    kRk = 0x027E,
    kMulRk = 0x00BD,
    kBoolErr = 0x0205,
    kBlank = 0x0201,
    kMulBlank = 0x00BE,
    kFormula = 0x0006,
    kString = 0x0207,
    kShrFmla = 0x04BC,
    kArray = 0x0221,
    kTable = 0x0236,
    kMergeCells = 0x00E5,
};

// BOF types.
constexpr quint16 kBiff8Version = 0x0600;
constexpr quint16 kGlobalsType = 0x0005;
constexpr quint16 kWorksheetType = 0x0010;

// Largest data part of one record; longer data goes on in CONTINUE records.
constexpr int kMaxRecordData = 8224;

// Limits of a BIFF8 worksheet.
constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;
constexpr int kMaxCellText = 32767;

inline void put8(QByteArray& out, quint8 value) {
    out.append(static_cast<char>(value));
}
inline void put16(QByteArray& out, quint16 value) {
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    out.append(bytes, 2);
}
inline void put32(QByteArray& out, quint32 value) {
    const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                           static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24)};
    out.append(bytes, 4);
}
inline quint16 get16(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(data.constData()) + at);
}
inline quint32 get32(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(data.constData()) + at);
}
inline void set16(QByteArray& data, qsizetype at, quint16 value) {
    qToLittleEndian<quint16>(value, reinterpret_cast<uchar*>(data.data()) + at);
}
inline void set32(QByteArray& data, qsizetype at, quint32 value) {
    qToLittleEndian<quint32>(value, reinterpret_cast<uchar*>(data.data()) + at);
}

// Appends one record (header and data); the data must fit one record.
void appendRecord(QByteArray& out, quint16 id, const QByteArray& data);

// True when every UTF-16 unit of the text fits one byte (the compressed form of the format).
bool fitsLatin1(const QString& text);

// Appends the characters of a text in the compressed (one byte a unit) or the UTF-16LE form.
void appendCharacters(QByteArray& out, const QChar* units, qsizetype count, bool wide);

// The BOF record data of a BIFF8 substream of the given type.
QByteArray bofData(quint16 type);

// Worksheet names: 1 to 31 characters, none of : \ / ? * [ ].
bool isValidSheetName(const QString& name);

// The one cell record the writers add: a text cell pointing into the shared string table.
void appendLabelSst(QByteArray& out, quint16 row, quint16 column, quint16 xf, quint32 stringIndex);

} // namespace zrx::biff
