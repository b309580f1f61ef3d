#pragma once

#include <settings/SettingsCatalogue.h>

// The wire bytes of both settings blocks, as the RVC holds them.
struct SettingsWire
{
    SettingsCatalogue::BlockA a {};
    SettingsCatalogue::BlockB b {};

    int &at(SettingsCatalogue::Parameter parameter)
    {
        const SettingsCatalogue::ParameterInfo &info = SettingsCatalogue::info(parameter);
        const auto index = static_cast<size_t>(info.byte - 1);
        return info.block == SettingsCatalogue::Block::A ? a[index] : b[index];
    }
    int at(SettingsCatalogue::Parameter parameter) const { return const_cast<SettingsWire *>(this)->at(parameter); }

    friend bool operator==(const SettingsWire &, const SettingsWire &) = default;
};
