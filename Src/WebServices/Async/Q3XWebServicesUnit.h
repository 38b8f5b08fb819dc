// The web services' part of the foundation's start-up and shutdown: what
// they enter in the invoke registry and the process-wide state they keep.
#pragma once

namespace q3x {

// The ports of the management server's SOAP services and the async facade
// of meeting attendees, looked up by GUID by remote calls.
void InitializeWebServicesUnit();
// Drops the process-wide connect infos and the SOAP password store.
void FinalizeWebServicesUnit();
// Error objects stop following the system events (before the operating
// system's tools go).
void DetachWebServiceErrorsFromSystemEvents();

}  // namespace q3x
