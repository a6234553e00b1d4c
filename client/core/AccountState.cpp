// The account being used: the one instance.
#include "client/core/AccountState.h"

AccountState Account;
