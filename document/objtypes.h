// The class start-up and exit hooks of every object class, run once at application start and
// exit. Start-up registers the class ids and loads the classes' pictures and settings.
#pragma once

void RegisterObjectTypes();
void UnregisterObjectTypes();
