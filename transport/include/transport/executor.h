// Building and executing one request for the current drive.
#pragma once

#include "transport/transport.h"

namespace transport {

// Resets the request block for the current drive: header and command bytes zero,
// command code, adapter and target, data buffer, sense and command lengths. The
// sense area keeps the bytes of the last command that produced sense data.
void PrepareRequest(Transport& transport);

// Submits the request block and polls its status until the manager ends it; true
// exactly when it completed with SS_COMP. Refused at once (false, nothing sent)
// when the transport has no manager, the current drive is not in the table, the
// transfer does not fit the data buffer, or an earlier request was abandoned.
bool ExecuteRequest(Transport& transport);

}  // namespace transport
