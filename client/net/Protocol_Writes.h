// The client message writers: one per client message id, each writing the id and its fields
// into the shared outgoing message and sending it.
#pragma once

namespace Protocol_Writes {

// 152: the staff invisibility command; the id alone.
void WriteCmdInvisible();

}  // namespace Protocol_Writes
