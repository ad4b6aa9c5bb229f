program Inventory;
{$APPTYPE CONSOLE}
uses
  SysUtils, Classes;

const
  MaxItems = 64;
  Mask = $FF00;
  Rate = 1.25E-2;
  CrLf = #13#10;
  Tab = #$09;

type
  TItem = record
    Name: string[40];
    Count: Integer;
    Price: Double;
  end;

var
  Items: array[1..MaxItems] of TItem;
  Total: Double;

(* —кладывает стоимость всех позиций;
   пустые позиции пропускаютс€. *)
function Sum(N: Integer): Double;
var
  I: Integer;
begin
  Result := 0.0;
  for I := 1 to N do
    if Items[I].Count > 0 then
      Result := Result + Items[I].Price * Items[I].Count;
end;

procedure Beep; assembler;
asm
  MOV  AX, $0E07   // символ BEL
  INT  10h
end;

begin
  {$IFDEF DEBUG} WriteLn('ќтладка'); {$ENDIF}
  Items[1].Name := '„ай ''Ёрл √рей''';
  Items[1].Count := 3;
  Items[1].Price := 4.5;
  Total := Sum(1) * (1 + Rate);
  { итог }
  WriteLn('»того: ', Total:0:2, CrLf, Tab, Mask and $0F);
  if Total > 10 then Beep;
end.
