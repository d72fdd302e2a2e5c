// The cartridge-properties database text: every record read, one looked up and all written
// out again.
#include "fuzzentries.h"
#include "fuzzinput.h"

#include "CartridgeProperties.h"
#include "Machine.h"
#include "PropertiesDatabase.h"

#include <sstream>
#include <string>

namespace qxfuzz
{

void FuzzProperties(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    PropertiesDatabase database([] { return Machine::DefaultProperties(); });
    i32 remaining = static_cast<i32>(text.size());
    database.Load(text.c_str(), &remaining);

    CartridgeProperties found;
    database.Lookup("d41d8cd98f00b204e9800998ecf8427e", found);
    found.Get("Cartridge.Type");

    std::ostringstream saved;
    database.Save(saved);
}

} // namespace qxfuzz
