/*
 * Text helpers for names and file contents, built on Qt's QString: conversion between UTF-8 and
 * wide strings, case-insensitive comparison, blank tests and trimming. Only the control-character
 * filter works directly on wchar_t values.
 */
#include "profiles/TextConvert.h"

#include <QString>

#include <cstdint>

std::wstring Utf8ToWide(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdWString();
}

std::string WideToUtf8(std::wstring_view wide)
{
    return QString::fromWCharArray(wide.data(), static_cast<qsizetype>(wide.size())).toStdString();
}

bool EqualsIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    const QString qa = QString::fromWCharArray(a.data(), static_cast<qsizetype>(a.size()));
    const QString qb = QString::fromWCharArray(b.data(), static_cast<qsizetype>(b.size()));
    return qa.compare(qb, Qt::CaseInsensitive) == 0;
}

bool IsBlank(std::wstring_view text)
{
    // QString::trimmed uses Qt's idea of white space, so empty text and text of only tabs or line
    // breaks are both blank.
    return QString::fromWCharArray(text.data(), static_cast<qsizetype>(text.size())).trimmed().isEmpty();
}

namespace {

// Each wchar_t is tested alone; a value outside these ranges is kept.
bool IsControlCharacter(wchar_t c)
{
    const auto u = static_cast<uint32_t>(c);
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029 || (u >= 0x202A && u <= 0x202E)
        || (u >= 0x2066 && u <= 0x2069);
}

} // namespace

std::wstring WithoutControlCharacters(std::wstring_view text)
{
    std::wstring clean;
    clean.reserve(text.size());
    // inRun turns a whole run into one space. For example, L"a\r\n\tb" gives L"a b", and a leading
    // run still leaves a leading space.
    bool inRun = false;
    for (wchar_t c : text) {
        if (IsControlCharacter(c)) {
            if (!inRun)
                clean.push_back(L' ');
            inRun = true;
            continue;
        }
        inRun = false;
        clean.push_back(c);
    }
    return clean;
}

std::wstring Trimmed(std::wstring_view text)
{
    return QString::fromWCharArray(text.data(), static_cast<qsizetype>(text.size())).trimmed().toStdWString();
}
