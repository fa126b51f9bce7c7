/*
 * Hashes, checks and reads passwords using libcrypt and the POSIX terminal calls. hashPassword
 * makes a fresh yescrypt setting and hashes with it. verifyPassword hashes the candidate again,
 * using the stored hash as the setting, and compares the two texts without stopping at the first
 * difference. readPassword takes the clear text from the terminal with echo off, or from one plain
 * line of input.
 */
#include "idmenu/Password.h"

#include "platform/core/Failure.h"

#include <crypt.h>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace zrx::idmenu {

namespace {

// Compares without stopping at the first difference, so the time taken tells nothing.
bool sameText(const char* a, const char* b) {
    // Texts of different lengths return at once. Only equal lengths reach the loop, which ORs
    // every byte's XOR into difference, so any differing byte leaves it non-zero.
    const size_t length = std::strlen(a);
    if (length != std::strlen(b))
        return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < length; ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

QString hashPassword(const QString& password) {
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    // "$y$" asks for yescrypt. A count of 0 and null random bytes let libxcrypt choose its default
    // cost and draw the salt itself.
    if (!crypt_gensalt_rn("$y$", 0, nullptr, 0, setting, sizeof setting))
        throw Failure(Failure::kInvalidCall, QStringLiteral("No salt could be made for the password hash."));
    auto data = std::make_unique<crypt_data>();
    const QByteArray clear = password.toUtf8();
    const char* hashed = crypt_rn(clear.constData(), setting, data.get(), sizeof *data);
    // libcrypt reports failure either as null or as a text starting with '*', so both cases are
    // checked.
    if (!hashed || hashed[0] == '*')
        throw Failure(Failure::kInvalidCall, QStringLiteral("The password could not be hashed."));
    return QString::fromLatin1(hashed);
}

bool verifyPassword(const QString& password, const QString& storedHash) {
    // Text without a leading '$', such as an empty column, is refused before crypt is called.
    if (!storedHash.startsWith(QLatin1Char('$')))
        return false;
    auto data = std::make_unique<crypt_data>();
    const QByteArray clear = password.toUtf8();
    const QByteArray stored = storedHash.toLatin1();
    // The stored hash serves as the setting, so crypt reuses its method, cost and salt. The right
    // password then reproduces the stored text exactly.
    const char* hashed = crypt_rn(clear.constData(), stored.constData(), data.get(), sizeof *data);
    return hashed && hashed[0] != '*' && sameText(hashed, stored.constData());
}

std::optional<QString> readPassword(const QString& prompt) {
    std::string line;
    if (isatty(STDIN_FILENO)) {
        std::fputs(prompt.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        termios saved{};
        const bool haveTerminal = tcgetattr(STDIN_FILENO, &saved) == 0;
        if (haveTerminal) {
            termios silent = saved;
            silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            // TCSAFLUSH also discards anything typed before the prompt.
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
        }
        const bool got = static_cast<bool>(std::getline(std::cin, line));
        if (haveTerminal)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // Enter was not echoed, so the line break is written here to keep later output on its own
        // line.
        std::fputs("\n", stderr);
        if (!got)
            return std::nullopt;
    } else if (!std::getline(std::cin, line)) {
        return std::nullopt;
    }
    // A trailing carriage return from CRLF input is not treated as part of the password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size()));
}

} // namespace zrx::idmenu
