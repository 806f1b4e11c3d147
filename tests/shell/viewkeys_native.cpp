/*
 * Copies the edition's key table into a vector, keeping its order.
 */
#include "tests/shell/viewkeys.h"

std::vector<CommandKey> ViewWindowKeys(Edition edition) {
    CommandKeyTable table = GetCommandKeys(edition);
    return {table.begin(), table.end()};
}
