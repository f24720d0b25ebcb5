#pragma once
// menupad's catalogue entry a test names by its button.

#include "menupad/catalogue.h"

#include <QString>
#include <cstring>

namespace kit_test {

// The entry carried by a button, or nullptr.
inline const menupad::CatalogueEntry* findCatalogueEntry(const QString& buttonName)
{
    const QByteArray name = buttonName.toUtf8();
    for (const menupad::CatalogueEntry& entry : menupad::catalogue()) {
        if (std::strcmp(entry.button, name.constData()) == 0)
            return &entry;
    }
    return nullptr;
}

}  // namespace kit_test
