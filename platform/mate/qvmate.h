#pragma once
// The material library: the standard material database (qvmate.qzm in the suite's base folder,
// read only) and the user material database (userMate.qzm in the folder "qor" of the user's data folder, created
// empty on first open). A database is a document of the store; its handle is the element under
// which the material tree hangs (Kategorie, Unterkategorie, Norm, Objekt, Eigenschaft), 0 for
// failure.
#include <string>

#include "platform/docstore/qvdom.h"

using QVMATE_HDB = QVDOM_HELEM;

QVMATE_HDB QVMATE_OpenStandard();
// mode 0 creates a missing user database.
QVMATE_HDB QVMATE_OpenUser(int mode);
// 1 when the database was open.
int QVMATE_Close(QVMATE_HDB db);
// Saves the database's document (atomically); 1 on success.
int QVMATE_Save(QVMATE_HDB db);

// Where the databases lie.
std::string QvmateStandardPath();
std::string QvmateUserPath();
