// The handler table of the server messages, assembled at the top where every layer is known.
#pragma once

// Binds every server message id to its handler (the start-up does this before the first
// connection; tests that drive messages through the dispatch do it in their set-up).
void InstallServerMessageHandlers();
