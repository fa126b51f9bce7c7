#pragma once

namespace zrx::page {

// Every length of a document is in twips (1/1440 inch); font sizes are in points (20 twips).
constexpr double kTwipsPerInch = 1440.0;
constexpr double kTwipsPerPoint = 20.0;

// A4, the paper of a machine without a printer.
constexpr int kA4WidthTwips = 11906;
constexpr int kA4HeightTwips = 16838;

inline double twipsToDevice(double twips, double deviceDpi) {
    return twips * deviceDpi / kTwipsPerInch;
}
inline double deviceToTwips(double device, double deviceDpi) {
    return device * kTwipsPerInch / deviceDpi;
}

} // namespace zrx::page
