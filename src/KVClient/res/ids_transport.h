// Resource ids of the transport layer.
#pragma once
