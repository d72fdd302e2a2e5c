// The fuzz seed maker: small valid inputs for every target, from the engine's own writers and
// the test fixtures' builders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qxseeds
{

using Bytes = std::vector<std::uint8_t>;

// Writes one seed file of a target (OUT/<target>/<name>).
void Seed(const std::string& target, const std::string& name, const Bytes& bytes);
Bytes FromText(const std::string& text);
// The option bytes a target's entry takes first, then the body.
Bytes WithOptions(std::initializer_list<std::uint8_t> options, const Bytes& body);
void PutLe32(Bytes& out, std::uint32_t value);

void MakeFoundationSeeds();
void MakeEmulatorSeeds();
void MakeRuntimeSeeds();
void MakeCompatSeeds();
void MakeFrontendSeeds();

} // namespace qxseeds
