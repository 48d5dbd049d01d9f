#pragma once

namespace db {
class Table;
}

// Writes the pending work of the program's two databases (the open dossier and the program folder)
// before their files are copied or compressed. Throws db::EDBEngineError while a transaction is open:
// the files are then mid-work and must not be copied.
void EnregistreTampons();

// Rebuilds every index of the table, which needs it alone: refused (db::EDBEngineError, TableInUse)
// while another dataset has it open. The table is given back its open state, exclusive setting and
// current record, also on failure.
void RegenereIndex(db::Table& table);
