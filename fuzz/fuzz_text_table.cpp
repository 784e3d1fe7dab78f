// The text table (".str"): any text adds what it can and lookups stay safe.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "foundation/Localization.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::muteLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Localization table;
    table.addStringsFromText(text);
    table.setLanguage("en");
    table.get("GUI/Title");
    table.hasKey("GUI/Title");
    table.format("GUI/Count", 3, "x");
    Localization::parseRecord(text);
    return 0;
}
