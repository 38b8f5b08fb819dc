'''A ScreenCast backend for Debian's desktop portal frontend in the screen
caster's tests: a python3-dbusmock template owning
org.freedesktop.impl.portal.desktop.vexlotest on a private session bus, named
by Tests/Fixtures/portal/vexlotest.portal.

CreateSession makes an org.freedesktop.impl.portal.Session object at the
session handle the frontend chose (its Closed is emitted through the mock
interface's EmitSignal); SelectSources answers success; Start answers one
stream, the "node_id" of the parameters with its "width" and "height".
Every call is in the mock's call log (GetCalls).
'''

import dbus
import dbus.service

from dbusmock import mockobject

BUS_NAME = 'org.freedesktop.impl.portal.desktop.vexlotest'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.impl.portal.ScreenCast'
SESSION_IFACE = 'org.freedesktop.impl.portal.Session'
SYSTEM_BUS = False


def load(mock, parameters):
    mock.AddProperties(MAIN_IFACE, {
        'AvailableSourceTypes': dbus.UInt32(parameters.get('source_types', 3)),
        'AvailableCursorModes': dbus.UInt32(parameters.get('cursor_modes', 7)),
        'version': dbus.UInt32(4),
    })
    mock.backend_node = dbus.UInt32(parameters.get('node_id', 0))
    mock.backend_size = (dbus.Int32(parameters.get('width', 640)), dbus.Int32(parameters.get('height', 480)))


@dbus.service.method(MAIN_IFACE, in_signature='oosa{sv}', out_signature='ua{sv}')
def CreateSession(self, handle, session_handle, app_id, options):
    if session_handle not in mockobject.objects:
        self.AddObject(session_handle, SESSION_IFACE, {}, [('Close', '', '', '')])
    return (dbus.UInt32(0), dbus.Dictionary({'session_id': dbus.String('vexlotest', variant_level=1)},
                                            signature='sv'))


@dbus.service.method(MAIN_IFACE, in_signature='oosa{sv}', out_signature='ua{sv}')
def SelectSources(self, handle, session_handle, app_id, options):
    return (dbus.UInt32(0), dbus.Dictionary({}, signature='sv'))


@dbus.service.method(MAIN_IFACE, in_signature='oossa{sv}', out_signature='ua{sv}')
def Start(self, handle, session_handle, app_id, parent_window, options):
    size = dbus.Struct(self.backend_size, signature='ii', variant_level=1)
    stream = dbus.Struct((self.backend_node, dbus.Dictionary({'size': size, 'source_type': dbus.UInt32(1, variant_level=1)},
                                                             signature='sv')), signature='ua{sv}')
    return (dbus.UInt32(0), dbus.Dictionary({'streams': dbus.Array([stream], signature='(ua{sv})', variant_level=1)},
                                            signature='sv'))
